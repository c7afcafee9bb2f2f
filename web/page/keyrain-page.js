// The page around the game: the download's progress, the game's arguments from the address
// (?args=WORDS, ?script=ADDRESS for a scripted session, ?hold to start on keyrainStart()), and
// full screen with a portrait lock on the first tap.
"use strict";
(function () {
  const query = new URLSearchParams(location.search);
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const loading = document.getElementById("loading");
  const shown = (text) => { status.textContent = text; };

  // The game's own options from ?args= (words split at spaces), and ?script=ADDRESS for a
  // scripted session: the script is fetched, and the session runs headless as on the desktop.
  // Both are for a developer's machine only: served from anywhere else, a link could point the
  // game at another server's advert or drive it with a script from elsewhere, so there the
  // address gives the game nothing; and a script comes from this site only.
  const local = ["127.0.0.1", "localhost", "[::1]"].includes(location.hostname);
  const args = local ? (query.get("args") || "").split(" ").filter((word) => word.length > 0) : [];
  const script = local ? query.get("script") : null;
  const foreign = script && new URL(script, location.href).origin !== location.origin;

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: [],
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    setStatus: (text) => {
      // "Downloading data... (received/total)" while the content comes.
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) {
        const got = Number(m[1]), total = Number(m[2]);
        fill.style.width = (100 * got / total).toFixed(1) + "%";
        shown("Downloading " + (got / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB");
      } else if (text) {
        shown(text);
      }
    },
    onAbort: (what) => { shown("The game stopped: " + what); loading.style.display = "flex"; },
    onRuntimeInitialized: async () => {
      fill.style.width = "100%";
      if (foreign) {
        shown("A script comes from this site only.");
        console.error("keyrain-page: a script comes from this site only, not " + script);
        window.keyrainEnded = 2;
        return;
      }
      try {
        if (script) {
          const response = await fetch(script, { cache: "no-store" });
          if (!response.ok) throw new Error("no script at " + script + " (" + response.status + ")");
          const name = script.split("/").pop();
          Module.FS.mkdir("/scripts");
          Module.FS.mkdir("/shots");
          Module.FS.writeFile("/scripts/" + name, await response.text());
          args.unshift("--headless", "--script", "/scripts/" + name, "--shots", "/shots", "--trace-script");
        }
      } catch (e) {
        shown(String(e.message || e));
        console.error("keyrain-page: " + (e.message || e));
        window.keyrainEnded = 2;
        return;
      }
      // ?hold: the driver puts files in place first, then calls keyrainStart().
      window.keyrainStart = () => {
        loading.style.display = "none";
        Module.callMain(args);
      };
      if (query.has("hold")) window.keyrainHeld = true;
      else window.keyrainStart();
    },
    // The run's exit code, for whoever drives the page.
    onGameEnd: (code) => { window.keyrainEnded = code; },
  };

  // The game's files stay on the phone, so it starts with no network (service-worker.js).
  if ("serviceWorker" in navigator) {
    window.keyrainOffline = navigator.serviceWorker.register("service-worker.js")
      .then(() => navigator.serviceWorker.ready)
      .catch((e) => { console.error("keyrain-page: no offline copy: " + (e.message || e)); });
  }

  // A phone's browser gives full screen and a portrait lock only from a gesture.
  let asked = false;
  document.addEventListener("touchend", () => {
    if (asked || script) return;
    asked = true;
    const root = document.documentElement;
    if (!root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("portrait"))
      .catch(() => {});
  }, { passive: true });
})();
