// The house advert in the browser, fetched by the page's own fetch from an https server of
// another origin (a local one, its certificate made for the test and accepted by this browser
// only): shown when its files are there, given up, saying why, when the logo passes its cap or
// the server does not allow the page.
"use strict";
const fs = require("fs");
const https = require("https");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { ask, waitFor } = require("./phone.js");
const { waitInPage } = require("./browser.js");

async function houseAdServer(logo) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "keyrain-house-"));
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
    "-keyout", path.join(dir, "key.pem"), "-out", path.join(dir, "cert.pem"),
    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"], { stdio: "ignore" });
  const asked = [];
  const server = https.createServer({
    key: fs.readFileSync(path.join(dir, "key.pem")), cert: fs.readFileSync(path.join(dir, "cert.pem")),
  }, (request, response) => {
    asked.push(request.url);
    const [, kind, file] = request.url.split("/");
    const headers = kind === "nocors" ? {} : { "Access-Control-Allow-Origin": "*" };
    if (file === "ad_logo.png") {
      response.writeHead(200, { ...headers, "Content-Type": "image/png" });
      response.end(kind === "big" ? Buffer.alloc(1 << 20) : logo);
    } else if (file === "ad_content.txt") {
      response.writeHead(200, { ...headers, "Content-Type": "text/plain" });
      response.end("Tile Party_com.keyrain.party");
    } else {
      response.writeHead(404, headers);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  fs.rmSync(dir, { recursive: true, force: true });
  return { server, asked, base: "https://127.0.0.1:" + server.address().port + "/" };
}

// [the server's folder, what the log must say, or null: the advert shows]
const kCases = [
  ["ok", null],
  ["big", "House advert: ad_logo.png: too large"],
  ["nocors", "House advert: ad_logo.png: network error"],
];

async function houseAd(browser, base, site, out) {
  const ads = await houseAdServer(fs.readFileSync(path.join(site, "icons/icon-256.png")));
  try {
    for (const [kind, said] of kCases) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const lines = [];
      page.on("console", (message) => lines.push(message.text()));
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
      await page.goto(base + "?args=" + encodeURIComponent("--house-ad-url " + ads.base + kind + "/"));
      await waitInPage(page, () => typeof Module !== "undefined" && Module.calledRun, 120, kind + ": the game starts");
      await waitFor(page, "screen", "menu", 60);
      if (said) {
        const until = Date.now() + 20000;
        while (!lines.some((line) => line.includes(said))) {
          if (Date.now() > until) throw new Error("house advert " + kind + ": the log never says \"" + said + "\": " + lines.slice(-4).join(" | "));
          await new Promise((r) => setTimeout(r, 200));
        }
        if ((await ask(page, "active AdsSystem/PanelActive")) !== "no") throw new Error("house advert " + kind + ": shown all the same");
      } else {
        await waitFor(page, "active AdsSystem/PanelActive", "yes", 30);
        await waitFor(page, "label AdsSystem/PanelActive/Card/adName", "Tile Party", 5);
        await new Promise((r) => setTimeout(r, 800));
        await page.screenshot({ path: path.join(out, "07-house-advert.png") });
        if (!ads.asked.includes("/ok/ad_logo.png") || !ads.asked.includes("/ok/ad_content.txt"))
          throw new Error("house advert: the server was asked for " + ads.asked.join(" "));
      }
      await context.close();
    }
  } finally {
    ads.server.close();
  }
}

module.exports = { houseAd };
