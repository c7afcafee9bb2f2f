// A static server for the phone build on 127.0.0.1: the site's folder, plus further folders
// under names of their own (the tests add tests/e2e as /e2e/). Paths are resolved inside their
// folder only; nothing is cached, so a rebuilt game is what the next load gets.
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const kTypes = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".png": "image/png", ".keyrain": "text/plain; charset=utf-8", ".css": "text/css",
};

// roots: {"/": folder, "/e2e/": folder, ...}. Resolves with the server once it listens.
function serve(roots, port = 0) {
  const prefixes = Object.keys(roots).sort((a, b) => b.length - a.length);
  const server = http.createServer((request, response) => {
    const fail = (code, text) => { response.writeHead(code, { "Content-Type": "text/plain" }); response.end(text + "\n"); };
    if (request.method !== "GET" && request.method !== "HEAD") return fail(405, "GET only");
    let address;
    try { address = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname); } catch { return fail(400, "bad address"); }
    const prefix = prefixes.find((p) => address.startsWith(p));
    if (!prefix) return fail(404, "not found");
    const root = path.resolve(roots[prefix]);
    let file = path.resolve(root, "." + path.sep + address.slice(prefix.length));
    if (file !== root && !file.startsWith(root + path.sep)) return fail(403, "outside the site");
    fs.stat(file, (error, stat) => {
      if (!error && stat.isDirectory()) file = path.join(file, "index.html");
      fs.readFile(file, (readError, body) => {
        if (readError) return fail(404, "not found");
        response.writeHead(200, {
          "Content-Type": kTypes[path.extname(file)] || "application/octet-stream",
          "Content-Length": body.length, "Cache-Control": "no-cache",
          "X-Content-Type-Options": "nosniff",
        });
        response.end(request.method === "HEAD" ? undefined : body);
      });
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [site, port] = process.argv.slice(2);
  if (!site || !fs.existsSync(path.join(site, "index.html"))) {
    console.error("serve-web: no index.html in " + (site || "(no folder given)") + ": run scripts/web first");
    process.exit(2);
  }
  serve({ "/": site }, Number(port || 8080)).then((server) => {
    console.log("serve-web: http://127.0.0.1:" + server.address().port + "/ (Ctrl-C stops)");
  }, (error) => { console.error("serve-web: " + error.message); process.exit(1); });
}
