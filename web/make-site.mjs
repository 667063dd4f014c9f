// Writes the folder to publish from the browser build's folder:
//   node web/make-site.mjs BUILD_DIR SITE_DIR
// Only the page's files go in: index.html, the program under names carrying a hash of its
// content (blockpop.<hash>.js / .wasm, cached for long), the manifest and icons, the offline
// worker (sw.js, its version the hash of everything else), the notice, and a .gz and a .br
// copy of every file that compression makes smaller.
import { createHash } from "node:crypto";
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const here = path.dirname(fileURLToPath(import.meta.url));
const [build, site] = process.argv.slice(2);
if (!build || !site) {
  console.error("usage: node make-site.mjs BUILD_DIR SITE_DIR");
  process.exit(2);
}

const hash = (bytes) => createHash("sha256").update(bytes).digest("hex").slice(0, 12);
rmSync(site, { recursive: true, force: true });
mkdirSync(path.join(site, "icons"), { recursive: true });
const files = new Map();  // name in the site -> bytes
const put = (name, bytes) => files.set(name, Buffer.from(bytes));

const wasm = readFileSync(path.join(build, "blockpop.wasm"));
const wasmName = `blockpop.${hash(wasm)}.wasm`;
const js = readFileSync(path.join(build, "blockpop.js"));
const jsName = `blockpop.${hash(js)}.js`;
put(wasmName, wasm);
put(jsName, js);

const page = readFileSync(path.join(build, "index.html"), "utf8");
if (!page.includes('"blockpop.js"') || !page.includes('"blockpop.wasm"')) {
  throw new Error("index.html does not name blockpop.js and blockpop.wasm as make-site expects");
}
put("index.html", page.replaceAll('"blockpop.js"', `"${jsName}"`)
  .replaceAll('"blockpop.wasm"', `"${wasmName}"`));

for (const icon of readdirSync(path.join(build, "icons")).filter((n) => n.endsWith(".png"))) {
  put(`icons/${icon}`, readFileSync(path.join(build, "icons", icon)));
}
put("manifest.webmanifest", JSON.stringify({
  name: "blockpop",
  short_name: "blockpop",
  description: "Pop groups of blocks of one colour: the bigger the group, the more points.",
  start_url: "./",
  scope: "./",
  id: "./",
  display: "standalone",
  orientation: "portrait",
  theme_color: "#1d2540",
  background_color: "#12172a",
  icons: [
    { src: "icons/icon-192.png", sizes: "192x192", type: "image/png", purpose: "any" },
    { src: "icons/icon-512.png", sizes: "512x512", type: "image/png", purpose: "any" },
    { src: "icons/icon-maskable-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
  ],
}, null, 2) + "\n");
put("NOTICE.txt", readFileSync(path.join(here, "NOTICE")));

// The worker caches everything above; its version changes with any of it.
const cached = ["./", ...[...files.keys()].filter((n) => n !== "index.html")].sort();
const version = hash(Buffer.concat([...files.entries()].sort()
  .map(([n, b]) => Buffer.concat([Buffer.from(n + "\0"), b]))));
put("sw.js", readFileSync(path.join(here, "sw.js"), "utf8")
  .replace("@VERSION@", version).replace("@FILES@", JSON.stringify(cached)));

for (const [name, bytes] of files) {
  const file = path.join(site, name);
  writeFileSync(file, bytes);
  if (name.endsWith(".png")) continue;  // compressed already
  const gz = gzipSync(bytes, { level: 9 });
  const br = brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } });
  if (gz.length < bytes.length) writeFileSync(file + ".gz", gz);
  if (br.length < bytes.length) writeFileSync(file + ".br", br);
}
console.log(`site: ${files.size} files, version ${version}, in ${site}`);
