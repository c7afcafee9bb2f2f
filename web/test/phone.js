// The game as a phone player meets it: start-up, the menu, a song played by touches the
// DevTools protocol dispatches at the tiles' places (Input.dispatchTouchEvent, several fingers
// where a row asks for two) to three stars, the results, the shop, and a reload that keeps the
// progress, the page's back gesture through the game's back router, and a load with the network cut that starts from the page's kept files.
// Screenshots of each screen go to OUT.
"use strict";
const path = require("path");
const { waitInPage } = require("./browser.js");

// What the running game answers to a scripted session's QUERY.
async function ask(page, query) {
  return page.evaluate((q) => Module.ccall("keyrain_query", "string", ["string"], [q]), query);
}

async function waitFor(page, query, want, seconds) {
  const until = Date.now() + seconds * 1000;
  let got;
  for (;;) {
    got = await ask(page, query).catch(() => "(no game yet)");
    if (got === want) return;
    if (Date.now() > until) throw new Error(query + " is not " + want + " after " + seconds + " s: it reads \"" + got + "\"");
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Fingers on the glass: CSS pixels, as the protocol takes them. Each event names every finger
// still down; the protocol lifts the ones left out.
class Fingers {
  constructor(page) { this.page = page; this.down = new Map(); this.next = 1; }
  async attach() {
    this.cdp = await this.page.target().createCDPSession();
    this.ratio = await this.page.evaluate(() => window.devicePixelRatio);
  }
  points() { return [...this.down.values()]; }
  async press(xs, y) {
    const ids = [];
    for (const x of xs) {
      const id = this.next++;
      this.down.set(id, { x: x / this.ratio, y: y / this.ratio, id, radiusX: 8, radiusY: 8, force: 1 });
      ids.push(id);
    }
    await this.cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: this.points() });
    return ids;
  }
  async lift(ids) {
    for (const id of ids) this.down.delete(id);
    if (this.down.size === 0) await this.cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    else await this.cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: this.points() });
  }
  async tap(x, y) { await this.lift(await this.press([x], y)); }
}

// A tap by touch on the object at a script PATH.
async function tapObject(fingers, page, objectPath) {
  const at = await ask(page, "at " + objectPath);
  const m = /^(-?\d+),(-?\d+)$/.exec(at);
  if (!m) throw new Error("cannot tap " + objectPath + ": " + at);
  await fingers.tap(Number(m[1]), Number(m[2]));
}

function parseTiles(text) {
  return text.split(" ").filter(Boolean).map((word) => {
    const [x, bottom, top, kind] = word.split(",");
    return { x: Number(x), bottom: Number(bottom), top: Number(top), kind };
  });
}

// Plays the run on the field by touch until the results show (the screen it ends on), or with
// `shot`, until a dozen tiles are pressed, then takes it ("shot": a shot takes longer than a
// tile stays on the field). The field is `height` pixels.
async function playByTouch(page, fingers, height, shot) {
  let holding = null;  // {ids, y}: the finger on a long tile
  let presses = 0;
  const started = Date.now();
  for (;;) {
    const [screen, tilesText] = await page.evaluate(() => [
      Module.ccall("keyrain_query", "string", ["string"], ["screen"]),
      Module.ccall("keyrain_query", "string", ["string"], ["tiles"])]);
    if (screen !== "play") {
      if (process.env.KEYRAIN_WEB_TRACE) console.log("ended " + screen + " with " + tilesText);
      return screen;
    }
    if (Date.now() - started > 240000) throw new Error("the run has not ended after 240 s");
    const tiles = parseTiles(tilesText);
    const held = tiles.find((t) => t.kind === "held");
    if (holding && (!held || held.top > holding.y - 30)) {
      await fingers.lift(holding.ids);
      holding = null;
    }
    const next = tiles.find((t) => t.kind !== "held");
    // The lowest tile to press, once wholly on the field (and its partner of a double row).
    if (!next || next.bottom > height || next.bottom < height * 0.35) continue;
    const row = tiles.filter((t) => t.kind !== "held" && Math.abs(t.bottom - next.bottom) < 2);
    // Just inside the bottom edge: the tile falls on between the look and the touch, so the
    // finger lands higher up on it, never below it.
    const y = Math.max(10, Math.min(next.bottom - 12, height - 10));
    const ids = await fingers.press(row.map((t) => t.x), y);
    if (process.env.KEYRAIN_WEB_TRACE) console.log("press " + JSON.stringify(row) + " at " + y + " of " + tilesText);
    if (shot && ++presses === 12) {
      await page.screenshot({ path: shot });
      await fingers.lift([...fingers.down.keys()]);
      return "shot";
    }
    if (next.kind === "long" && !holding) holding = { ids, y };
    else await fingers.lift(ids);
  }
}

async function phone(page, base, out, cutNetwork) {
  const shots = [];
  const shot = async (name) => {
    const file = path.join(out, name + ".png");
    await page.screenshot({ path: file });
    shots.push(file);
  };
  // Start-up: the download's bar, then the game's own start-up screen. The column runs at
  // 900 units a second (1500 by default): a loaded machine's browser takes a tenth of a second
  // and more from a look to a touch, and the tile must still be under the finger.
  await page.goto(base + "?args=" + encodeURIComponent("--speed 900"));
  await waitInPage(page, () => typeof Module !== "undefined" && Module.calledRun, 120, "the game starts");
  await waitFor(page, "screen", "startup", 30);
  await shot("01-startup");
  await waitFor(page, "screen", "menu", 60);
  await waitFor(page, "busy", "no", 30);
  await new Promise((r) => setTimeout(r, 800));  // the menu's entrance settles
  await shot("02-menu");

  const fingers = new Fingers(page);
  await fingers.attach();
  await tapObject(fingers, page, "Menu/SongsPage/ListLevel/Content/Row[ID=1]/ButtonPlay");
  await waitFor(page, "screen", "play", 30);
  await waitFor(page, "busy", "no", 30);
  await waitFor(page, "active GAMEPLAY/UITheme/Theme0/ButtonStart", "yes", 30);
  const height = await page.evaluate(() => document.getElementById("canvas").height);
  await tapObject(fingers, page, "GAMEPLAY/UITheme/Theme0/ButtonStart");
  const ended = await playByTouch(page, fingers, height, null);
  if (ended !== "results") throw new Error("the run by touch ended on " + ended + ", not the results");
  await new Promise((r) => setTimeout(r, 2500));  // the stars and counters come in
  await shot("04-results");
  const stars = await ask(page, "store KEY_LEVEL_STAR0");
  if (stars !== "3") throw new Error("the run by touch earned " + stars + " stars, not 3");
  // The first touch started the sound, and the mixer's buffers carried the run's notes.
  const audio = await page.evaluate(() => ({ state: Module.keyrainAudio && Module.keyrainAudio.context.state, heard: Module.keyrainAudio ? Module.keyrainAudio.heard : 0 }));
  if (audio.state !== "running" || audio.heard === 0) throw new Error("no sound was heard: " + JSON.stringify(audio));

  await tapObject(fingers, page, "GAMEPLAY/EndGame/Body/MenuEG/Home");
  await waitFor(page, "screen", "menu", 30);
  await tapObject(fingers, page, "Menu/BottomBar/ShopTab");
  await waitFor(page, "screen", "shop", 10);
  await new Promise((r) => setTimeout(r, 800));
  await shot("05-shop");
  // The page's back gesture goes through the game's back router: from the shop to the songs.
  await page.goBack();
  await waitFor(page, "screen", "menu", 10);
  if (!page.url().startsWith(base)) throw new Error("back left the game for " + page.url());
  // The timing page tells the browser's own output latency.
  await tapObject(fingers, page, "Menu/BottomBar/SettingsTab");
  await waitFor(page, "screen", "settings", 10);
  await tapObject(fingers, page, "Menu/SettingsPage/Card/Timing");
  await waitFor(page, "screen", "timing", 10);
  const readout = await ask(page, "label Menu/SettingsPage/TimingCard/Readout");
  if (!/^Sound output: \d+ ms$/.test(readout))
    throw new Error("the timing page says \"" + readout + "\", not the output latency");
  await new Promise((r) => setTimeout(r, 500));
  await shot("08-timing");
  await page.goBack();
  await waitFor(page, "screen", "settings", 10);

  // A reload finds every key as it was.
  const progress = await ask(page, "progress");
  await page.reload();
  await waitInPage(page, () => typeof Module !== "undefined" && Module.calledRun, 120, "the game starts again");
  await waitFor(page, "screen", "menu", 60);
  const again = await ask(page, "progress");
  if (again !== progress) throw new Error("a reload changed the progress: " + progress + " became " + again);
  await waitFor(page, "stars", "3", 5);

  // With the server gone, the next load starts from the files the page kept.
  await page.evaluate(() => window.keyrainOffline);
  await waitInPage(page, async () => {
    const cache = await caches.open("keyrain-game");
    return (await cache.keys()).length >= 10;
  }, 60, "the game's files are kept for offline starts");
  await cutNetwork();
  await page.reload();
  await waitInPage(page, () => typeof Module !== "undefined" && Module.calledRun, 120, "the game starts offline");
  await waitFor(page, "screen", "menu", 60);
  await waitFor(page, "stars", "3", 5);
  await shot("06-offline-menu");

  // The field mid-song, tiles falling, for a look.
  const again2 = new Fingers(page);
  await again2.attach();
  await tapObject(again2, page, "Menu/SongsPage/ListLevel/Content/Row[ID=1]/ButtonPlay");
  await waitFor(page, "screen", "play", 30);
  await waitFor(page, "busy", "no", 30);
  await waitFor(page, "active GAMEPLAY/UITheme/Theme0/ButtonStart", "yes", 30);
  await tapObject(again2, page, "GAMEPLAY/UITheme/Theme0/ButtonStart");
  const looked = await playByTouch(page, again2, height, path.join(out, "03-play.png"));
  if (looked !== "shot") throw new Error("the second run ended on " + looked + " before its shot");
  shots.push(path.join(out, "03-play.png"));
  return shots;
}

module.exports = { phone, ask, waitFor };
