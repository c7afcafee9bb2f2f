// The scripted sessions of tests/e2e in the browser, as scripts/e2e runs them headless on the
// desktop (but the player's own songs, which live in files beside the store: a page has none): each on its own data (a relaunch is the next session on the same), every step said
// on the console as it holds, the first that does not hold failing the run. The shots each
// session takes are copied out of the page into OUT/NAME/.
"use strict";
const fs = require("fs");
const path = require("path");
const { waitInPage } = require("./browser.js");

const kLinks = ["--store-id", "com.keyrain.game", "--privacy-url", "https://keyrain.example/privacy"];
const kNoLinks = ["--store-id", "none", "--privacy-url", "none"];

// A content folder over the same player's data (as scripts/e2e writes it): a broken chart in
// place of the first song's, an added song after the shipped ones, and one whose id clashes.
// A file given as {copyOf: FILE} is a copy of one in the page's own content.
const kBrokenContent = {
  "/content/Data/Catalogue.json": JSON.stringify({ Level: [
    { id: 25, name: "Added Song", singer: "Nobody", status: 0, rank: 0, price: 0 },
    { id: 3, name: "Clash", singer: "Nobody", status: 0, rank: 0, price: 0 },
  ] }),
  "/content/metadata/Traditional-Twinkle Twinkle Little Star": "this is not a chart",
  "/content/metadata/Nobody-Added Song": { copyOf: "/assets/metadata/Beethoven-Ode to Joy" },
};

// [name, script, the screen its report ends on, options, files put in place first]
const kSessions = [
  ["menu-and-runs", "01_menu_and_runs", "menu", ["--data-dir", "/e2e/data"]],
  ["settings", "02_settings", "menu", ["--data-dir", "/e2e/data"]],
  ["relaunch", "03_relaunch", "results", ["--data-dir", "/e2e/data"]],
  ["size-1280x720", "04_window_size", "menu", ["--size", "1280x720", "--data-dir", "/e2e/1280x720"]],
  ["size-540x1170", "04_window_size", "menu", ["--size", "540x1170", "--data-dir", "/e2e/540x1170"]],
  ["broken-chart", "05_broken_chart", "play", ["--data-dir", "/e2e/data", "--content", "/content"], kBrokenContent],
  ["ads-always", "06_ads_always", "results", ["--ads", "always", "--data-dir", "/e2e/ads-always"]],
  ["results-double", "07_results_double", "menu", ["--data-dir", "/e2e/results-double"]],
  ["ads-never", "08_ads_never", "free-coins", ["--ads", "never", "--ads-latency", "1", "--data-dir", "/e2e/ads-never"]],
  ["ads-stalled", "09_ads_stalled", "menu", ["--ads", "stalled", "--data-dir", "/e2e/ads-stalled"]],
  ["ads-show-fail", "10_ads_show_fail", "results", ["--ads", "always", "--ads-show-fail", "--data-dir", "/e2e/ads-show-fail"]],
  ["ads-returns", "15_ads_returns", "settings", ["--ads", "always", "--data-dir", "/e2e/ads-returns"]],
  ["shop", "11_shop", "play", ["--data-dir", "/e2e/shop"]],
  ["timing", "12_timing", "settings", ["--data-dir", "/e2e/timing"]],
  ["keys-only", "14_keys_only", "results", ["--data-dir", "/e2e/keys-only"]],
  ["no-links", "13_no_links", "settings", ["--data-dir", "/e2e/no-links"], null, kNoLinks],
];

function address(base, script, args) {
  return base + "?hold&script=" + encodeURIComponent("e2e/" + script + ".keyrain") +
    "&args=" + encodeURIComponent(args.join(" "));
}

// One session in `page`; resolves with its console lines, throws naming the step that failed.
async function session(page, base, out, [name, script, screen, options, files, links]) {
  page.lines = [];
  const args = [...(links || kLinks), "--report", "/report.json", ...options];
  await page.goto(address(base, script, args));
  await waitInPage(page, () => window.keyrainHeld || window.keyrainEnded !== undefined, 120, name + ": the page loads");
  await page.evaluate((files) => {
    for (const [file, text] of Object.entries(files || {})) {
      let dir = "";
      for (const part of file.split("/").slice(1, -1)) {
        dir += "/" + part;
        try { Module.FS.mkdir(dir); } catch {}
      }
      Module.FS.writeFile(file, typeof text === "string" ? text : Module.FS.readFile(text.copyOf));
    }
    window.keyrainStart();
  }, files);
  await waitInPage(page, () => window.keyrainEnded !== undefined, 600, name + ": the session ends");
  const result = await page.evaluate(() => {
    const read = (file) => { try { return Module.FS.readFile(file, { encoding: "utf8" }); } catch { return null; } };
    const shots = {};
    try {
      for (const file of Module.FS.readdir("/shots")) {
        if (file.endsWith(".png")) shots[file] = Array.from(Module.FS.readFile("/shots/" + file));
      }
    } catch {}
    return { code: window.keyrainEnded, report: read("/report.json"), shots };
  });
  fs.mkdirSync(path.join(out, name), { recursive: true });
  for (const [file, bytes] of Object.entries(result.shots))
    fs.writeFileSync(path.join(out, name, file), Buffer.from(bytes));
  const held = page.lines.filter((line) => / ok /.test(line)).length;
  if (result.code !== 0) {
    const why = page.lines.filter((line) => line.startsWith("keyrain")).slice(-3).join(" | ");
    throw new Error(name + ": exit " + result.code + " after " + held + " steps held: " + why);
  }
  if (held === 0) throw new Error(name + ": no step was said to hold");
  if (!result.report || !result.report.includes('"screen":"' + screen + '"'))
    throw new Error(name + ": the report does not end on " + screen + ": " + result.report);
  return held;
}

// A script whose first step cannot hold ends the run with 1, naming its line.
async function failingSession(page, base) {
  page.lines = [];
  await page.goto(base + "?script=" + encodeURIComponent("e2e-failing/failing.keyrain") +
    "&args=" + encodeURIComponent("--data-dir /e2e/failing"));
  await waitInPage(page, () => window.keyrainEnded !== undefined, 120, "failing: the session ends");
  const code = await page.evaluate(() => window.keyrainEnded);
  const said = page.lines.find((line) => line.includes("failing.keyrain:1: wait screen is shop within 0.5: still not so after 0.5 s"));
  if (code !== 1 || !said) throw new Error("failing: a step that does not hold gave exit " + code + " and said: " + page.lines.slice(-3).join(" | "));
}

// A script from another site is refused before the game starts.
async function foreignScript(page, base) {
  page.lines = [];
  await page.goto(base + "?script=" + encodeURIComponent("https://elsewhere.example/x.keyrain"));
  await waitInPage(page, () => window.keyrainEnded !== undefined, 60, "foreign script: the page answers");
  const code = await page.evaluate(() => window.keyrainEnded);
  if (code !== 2 || !page.lines.some((line) => line.includes("a script comes from this site only")))
    throw new Error("foreign script: not refused (exit " + code + ")");
}

module.exports = { kSessions, session, failingSession, foreignScript };
