// The phone build's tests in headless Chromium at a phone's size: the e2e scripts, then the
// phone player's session (start-up, menu, a song played by touch, results, shop, a reload, an
// offline start).
// Usage: node web/test/run.js SITE OUT [e2e|house-ad|phone]...  (default: all). Exit 0 when all held.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { serve } = require("../serve.js");
const { launch, phonePage } = require("./browser.js");
const { kSessions, session, failingSession, foreignScript } = require("./e2e.js");
const { phone } = require("./phone.js");
const { houseAd } = require("./house_ad.js");

async function main() {
  const [site, out, ...parts] = process.argv.slice(2);
  if (!site || !out) throw new Error("usage: run.js SITE OUT [e2e|phone]...");
  if (!fs.existsSync(path.join(site, "index.html"))) throw new Error("no " + site + "/index.html: run scripts/web first");
  const wanted = parts.length ? parts : ["e2e", "house-ad", "phone"];
  fs.rmSync(out, { recursive: true, force: true });
  fs.mkdirSync(out, { recursive: true });
  const failing = fs.mkdtempSync(path.join(os.tmpdir(), "keyrain-failing-"));
  fs.writeFileSync(path.join(failing, "failing.keyrain"), "wait screen is shop within 0.5\n");
  const repo = path.resolve(__dirname, "../..");
  const server = await serve({ "/": site, "/e2e/": path.join(repo, "tests/e2e"), "/e2e-failing/": failing });
  const base = "http://127.0.0.1:" + server.address().port + "/";
  const browser = await launch();
  try {
    if (wanted.includes("e2e")) {
      const page = await phonePage(browser, process.env.KEYRAIN_WEB_ECHO === "1");
      for (const s of kSessions) {
        const held = await session(page, base, path.join(out, "e2e"), s);
        console.log("web e2e: " + s[0] + ": " + held + " steps held");
      }
      await failingSession(page, base);
      console.log("web e2e: a failing step ends the session naming its line");
      await foreignScript(page, base);
      console.log("web e2e: a script from another site is refused");
      await page.close();
    }
    if (wanted.includes("house-ad")) {
      // A browser of its own, which takes the test server's certificate.
      const trusting = await launch({ acceptInsecureCerts: true });
      try {
        await houseAd(trusting, base, site, out);
      } finally {
        await trusting.close();
      }
      console.log("web house advert: fetched by the page over https, capped, refused without the server's leave");
    }
    if (wanted.includes("phone")) {
      // A fresh profile's page: nothing stored yet.
      const context = await browser.createBrowserContext();
      const page = await phonePage(context, process.env.KEYRAIN_WEB_ECHO === "1");
      const cut = async () => { server.closeAllConnections(); await new Promise((r) => server.close(r)); };
      const shots = await phone(page, base, path.join(out), cut);
      console.log("web phone: three stars by touch, kept across a reload and an offline start; shots: " + shots.join(" "));
    }
  } finally {
    await browser.close();
    if (server.listening) server.close();
    fs.rmSync(failing, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.error("web test: " + (error && error.message || error));
  process.exit(1);
});
