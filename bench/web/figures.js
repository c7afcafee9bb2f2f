// The phone build's figures in headless Chromium at a phone's size, its CPU throttled four
// times (a stand-in for a mid-range phone): cold start to the menu, frame times while a song
// plays (the game's own work per frame, and the browser's frame intervals), the download, the
// memory (WebAssembly heap and JavaScript heap) and the browser's output latency.
// Usage: node bench/web/figures.js [SITE] [THROTTLE]  (default build-web/site, 4). Prints JSON.
"use strict";
const fs = require("fs");
const path = require("path");
const repo = path.resolve(__dirname, "../..");
const { serve } = require(path.join(repo, "web/serve.js"));
const { launch, phonePage, waitInPage } = require(path.join(repo, "web/test/browser.js"));
const { ask, waitFor } = require(path.join(repo, "web/test/phone.js"));

function sizeOf(dir) {
  let total = 0;
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    total += entry.isDirectory() ? sizeOf(file) : fs.statSync(file).size;
  }
  return total;
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : 0;
}

async function throttled(browser, rate) {
  const context = await browser.createBrowserContext();
  const page = await phonePage(context);
  const cdp = await page.target().createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return { context, page, cdp };
}

async function main() {
  const site = process.argv[2] || path.join(repo, "build-web/site");
  const rate = Number(process.argv[3] || 4);
  const server = await serve({ "/": site });
  const base = "http://127.0.0.1:" + server.address().port + "/";
  const browser = await launch();
  const figures = { cpuThrottle: rate, downloadMB: sizeOf(site) / 1e6 };
  try {
    // Cold start: a new profile, nothing kept; from the navigation to the menu taking taps.
    {
      const { context, page } = await throttled(browser, rate);
      const start = Date.now();
      await page.goto(base);
      await waitInPage(page, () => typeof Module !== "undefined" && Module.calledRun, 300, "the game starts");
      const loaded = Date.now() - start;
      await waitFor(page, "screen", "menu", 300);
      await waitFor(page, "busy", "no", 60);
      figures.coldStartToMenuMs = Date.now() - start;
      // Of which the download, the compile and the first frame; the rest is the start-up
      // screen, whose bar and pauses are designed.
      figures.downloadAndCompileMs = loaded;
      await context.close();
    }
    // A song played through (autoplay), drawn every frame; the game reports its frame times.
    {
      const { context, page } = await throttled(browser, rate);
      await page.goto(base + "?args=" + encodeURIComponent("--song 0 --autoplay --report /report.json"));
      await waitInPage(page, () => typeof Module !== "undefined" && Module.calledRun, 300, "the game starts");
      // The browser's frame intervals while the song plays.
      await page.evaluate(() => {
        window.keyrainIntervals = [];
        let last = 0;
        const tick = (now) => {
          if (last) window.keyrainIntervals.push(now - last);
          last = now;
          if (window.keyrainEnded === undefined) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      });
      // A tap on the page, as a player's first, starts the sound; then its latency is known.
      const cdp = await page.target().createCDPSession();
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 5, y: 5 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      let memory = { wasmMB: 0, jsMB: 0 };
      const until = Date.now() + 300000;
      while ((await page.evaluate(() => window.keyrainEnded)) === undefined) {
        if (Date.now() > until) throw new Error("the song has not ended after 300 s");
        const now = await page.evaluate(() => ({
          wasmMB: HEAP8.buffer.byteLength / 1e6,
          jsMB: performance.memory ? performance.memory.usedJSHeapSize / 1e6 : 0,
          latency: Module.keyrainAudio ? {
            base: Module.keyrainAudio.context.baseLatency, output: Module.keyrainAudio.context.outputLatency,
            state: Module.keyrainAudio.context.state } : null,
        }));
        if (now.wasmMB + now.jsMB > memory.wasmMB + memory.jsMB) memory = now;
        figures.audio = now.latency;
        await new Promise((r) => setTimeout(r, 500));
      }
      const result = await page.evaluate(() => ({
        report: Module.FS.readFile("/report.json", { encoding: "utf8" }), intervals: window.keyrainIntervals,
      }));
      const report = JSON.parse(result.report);
      Object.assign(figures, {
        songStars: report.stars, phases: report.phases, frameWorkMsP50: report.frameMsP50, frameWorkMsP99: report.frameMsP99,
        frameWorkMsMax: report.frameMsMax, logicUsP50: report.logicUsP50, frames: report.frames,
        frameIntervalMsP50: percentile(result.intervals, 0.5), frameIntervalMsP99: percentile(result.intervals, 0.99),
        outputLatencyMs: report.outputLatencyMs, startupToFirstFrameMs: report.startupMs, peakWasmHeapMB: memory.wasmMB, peakJsHeapMB: memory.jsMB,
        peakMemoryMB: memory.wasmMB + memory.jsMB,
      });
      await context.close();
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(figures, null, 2));
}

main().catch((error) => { console.error("web figures: " + (error && error.message || error)); process.exit(1); });
