// Headless Chromium at a phone's size, driven over the DevTools protocol: launching it with the
// flags that keep it off the network and out of the machine's profile, and a page that
// collects what the game says on its console.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const kPhone = {
  width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
};
const kMobileAgent =
  "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
  "Chrome/124.0 Mobile Safari/537.36";

// Chromium from $KEYRAIN_CHROMIUM, else the first of its usual names on PATH.
function findChromium() {
  if (process.env.KEYRAIN_CHROMIUM) return process.env.KEYRAIN_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
      const file = path.join(dir, name);
      try { fs.accessSync(file, fs.constants.X_OK); return file; } catch {}
    }
  }
  return null;
}

// `options` go to the launch (acceptInsecureCerts for a test server's own certificate).
async function launch(options = {}) {
  const executablePath = findChromium();
  if (!executablePath) throw new Error("no chromium on PATH (or set KEYRAIN_CHROMIUM): run scripts/setup");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "keyrain-chromium-"));
  const args = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--user-data-dir=" + profile,
  ];
  // Chromium's sandbox refuses to start as root; anywhere else it stays on.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath, args, headless: true, defaultViewport: null, ...options });
  const close = browser.close.bind(browser);
  browser.close = async () => { await close(); fs.rmSync(profile, { recursive: true, force: true }); };
  return browser;
}

// A phone-sized page whose console lines gather in page.lines (and are echoed with `echo`).
async function phonePage(browser, echo = false) {
  const page = await browser.newPage();
  await page.setUserAgent(kMobileAgent);
  await page.setViewport(kPhone);
  page.lines = [];
  page.on("console", (message) => {
    const text = message.text();
    page.lines.push(text);
    if (echo) console.log("  page: " + text);
  });
  page.on("pageerror", (error) => { page.lines.push("pageerror: " + error.message); if (echo) console.log("  pageerror: " + error.message); });
  return page;
}

// Waits until `predicate` (run in the page) is true; fails after `seconds` saying `what`.
async function waitInPage(page, predicate, seconds, what, ...args) {
  try {
    await page.waitForFunction(predicate, { timeout: seconds * 1000, polling: 100 }, ...args);
  } catch (error) {
    throw new Error(what + ": not so after " + seconds + " s (last lines: " + page.lines.slice(-5).join(" | ") + ")");
  }
}

module.exports = { launch, phonePage, waitInPage, kPhone };
