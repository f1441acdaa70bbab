// The page around the game: says what the browser lacks, shows the download's
// progress, hands the address's options to the game as its command line,
// keeps the player's data folder in the browser's persistent storage, and
// lays a real text input over the game's focused text field. One tab plays
// at a time; a download that fails or stalls says which file and offers a
// reload.
"use strict";

(function () {
  // The game draws at the screen's own density (the canvas's CSS size times
  // devicePixelRatio), up to 3: past that a phone shows no more and the
  // frame would cost more to fill.
  const ratio = Object.getOwnPropertyDescriptor(window, "devicePixelRatio") ||
                Object.getOwnPropertyDescriptor(Window.prototype, "devicePixelRatio");
  if (ratio && ratio.get) {
    Object.defineProperty(window, "devicePixelRatio", {
      get: () => Math.min(3, ratio.get.call(window) || 1),
      configurable: true,
    });
  }
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const status = document.getElementById("status");
  const progress = document.getElementById("progress");
  const message = document.getElementById("message");

  function show(text, reload = false) {
    loading.style.display = "none";
    message.textContent = text;
    if (reload) {
      const button = document.createElement("button");
      button.id = "reload";
      button.textContent = "Reload";
      button.onclick = () => location.reload();
      message.append(button);
    }
    message.style.display = "flex";
  }

  // The game runs threads: shared memory, which browsers give only to pages
  // served with cross-origin isolation (COOP/COEP headers).
  const lacking = [];
  if (typeof WebAssembly !== "object") lacking.push("WebAssembly");
  if (typeof SharedArrayBuffer !== "function" || !self.crossOriginIsolated)
    lacking.push("shared memory (the page must be served with cross-origin isolation)");
  if (!self.indexedDB) lacking.push("IndexedDB, where the game keeps its saves");
  if (lacking.length > 0) {
    show("This browser cannot run the game: it lacks " + lacking.join(", and ") + ".");
    return;
  }

  // Two tabs would share one save folder: the second waits for the first's lock.
  if (!navigator.locks) {
    start();
    return;
  }
  navigator.locks.request("busline-game", { ifAvailable: true }, (lock) => {
    if (lock) return playing();
    show("The game is open in another tab");
    return navigator.locks.request("busline-game", () => {
      message.style.display = "none";
      loading.style.display = "flex";
      return playing();
    });
  });
  // Held for as long as this tab lives.
  function playing() {
    start();
    return new Promise(() => {});
  }

  // The game's frames (canvas_frame in the engine) go on canvases under the
  // game's own canvas, which stays see-through and takes the input: at a
  // phone's density a frame is several megabytes, whose copy and conversion
  // would take the game's thread longer than the drawing. So each band of
  // rows has its own canvas, put up by a worker of its own beside the game.
  // Without workers that can draw (OffscreenCanvas), one canvas here does it.
  const picture = document.getElementById("frame");
  const bandPixels = 3000000;  // at most a band: about what one worker puts up in 12 ms
  let bands = null;
  function bandWorker() {
    let context = null;
    let image = null;
    let busy = null;
    let memory = null;
    onmessage = ({ data }) => {
      if (data.canvas) {
        context = data.canvas.getContext("2d", { alpha: false });
        image = new ImageData(data.canvas.width, data.canvas.height);
        busy = data.busy;
        // A lost context comes back blank; the game may have nothing new to
        // show (a still screen presents no frame), so the last one goes up again.
        data.canvas.addEventListener("contextrestored", () => context.putImageData(image, 0, 0));
        self.band = data.canvas;  // for tests and the browser's tools
        return;
      }
      const begun = performance.now();
      if (data.memory) memory = data.memory;
      copyRows(image, memory, data.at, data.pitch);
      // The game may draw into these pixels again once every band has them.
      Atomics.sub(busy, 0, 1);
      context.putImageData(image, 0, 0);
      Atomics.add(busy, 1, 1);
      Atomics.add(busy, 2, Math.round(1000 * (performance.now() - begun)));
    };
  }
  // The game draws in the byte order SDL draws fastest in (B, G, R, A); the
  // image's is R, G, B, A.
  function copyRows(image, memory, at, pitch) {
    const from = new Uint32Array(memory, at, ((image.height - 1) * pitch) / 4 + image.width);
    const to = new Uint32Array(image.data.buffer);
    for (let y = 0, o = 0; y < image.height; y++) {
      for (let i = (y * pitch) / 4, end = i + image.width; i < end; i++) {
        const v = from[i];
        to[o++] = (v & 0xff00ff00) | ((v >>> 16) & 0xff) | ((v & 0xff) << 16);
      }
    }
  }
  function makeBands(w, h) {
    if (bands) bands.workers.forEach((worker) => worker.terminate());
    picture.replaceChildren();
    const inWorkers = typeof OffscreenCanvas === "function" && "transferControlToOffscreen" in HTMLCanvasElement.prototype;
    const count = inWorkers ? Math.max(1, Math.min(4, Math.ceil((w * h) / bandPixels))) : 1;
    // busy: the bands still copying the last frame, the bands put up so far and
    // the workers' microseconds for them.
    const made = { w, h, workers: [], starts: [], busy: new Int32Array(new SharedArrayBuffer(12)), here: null };
    const source = URL.createObjectURL(new Blob([copyRows.toString() + "(" + bandWorker.toString() + ")();"],
                                                { type: "text/javascript" }));
    for (let k = 0, top = 0; k < count; k++) {
      const bottom = Math.round(((k + 1) * h) / count);
      const band = document.createElement("canvas");
      band.width = w;
      band.height = bottom - top;
      band.style.height = (100 * (bottom - top)) / h + "%";
      picture.append(band);
      made.starts.push(top);
      if (inWorkers) {
        const worker = new Worker(source);
        worker.onerror = (event) => console.error("busline: the frame's worker failed: " + event.message);
        const canvas = band.transferControlToOffscreen();
        worker.postMessage({ canvas, busy: made.busy }, [canvas]);
        made.workers.push(worker);
      } else {
        const here = { context: band.getContext("2d", { alpha: false }), image: new ImageData(w, h) };
        band.addEventListener("contextrestored", () => here.context.putImageData(here.image, 0, 0));
        made.here = here;
      }
      top = bottom;
    }
    URL.revokeObjectURL(source);
    return made;
  }
  // Called by the game with a frame in its memory: false while the last one
  // is still being copied out (this one is not shown).
  function putFrame(memory, at, w, h, pitch) {
    if (!bands || bands.w !== w || bands.h !== h) bands = makeBands(w, h);
    if (bands.here) {
      copyRows(bands.here.image, memory, at, pitch);
      bands.here.context.putImageData(bands.here.image, 0, 0);
      Atomics.add(bands.busy, 1, 1);
      return true;
    }
    if (Atomics.load(bands.busy, 0) !== 0) return false;
    Atomics.store(bands.busy, 0, bands.workers.length);
    // The game's memory goes to the workers only when it is new (it grew):
    // each message is paid for on the game's thread.
    const fresh = bands.memory !== memory;
    bands.memory = memory;
    bands.workers.forEach((worker, k) => worker.postMessage({ memory: fresh ? memory : null, at: at + bands.starts[k] * pitch, pitch }));
    return true;
  }

  function start() {
    // ?autopilot&level=3 is --autopilot --level 3.
    const options = [];
    for (const [name, value] of new URLSearchParams(location.search)) {
      options.push("--" + name);
      if (value !== "") options.push(value);
    }

    const savesFolder = "/saves";
    // The game waits for this after each write to its data folder.
    function keepSavedFiles(done) {
      FS.syncfs(false, (error) => {
        if (error) console.error("busline: cannot keep the saves in this browser's storage: " + error);
        done();
      });
    }

    // A text input of the game that has focus gets a real input element over
    // it, so a phone opens its own keyboard; the game draws the field, the
    // element is see-through. The game takes the edits once a frame.
    const entry = document.getElementById("entry");
    const edits = { flags: 0, text: "" };
    let entryOpen = false;
    function closeEntry() {
      if (!entryOpen) return;
      entryOpen = false;
      entry.style.display = "none";
      if (document.activeElement === entry) canvas.focus();
    }
    entry.addEventListener("input", () => {
      edits.text = entry.value;
      edits.flags |= 1;
    });
    // Keys typed here are the element's, not the game's keyboard: only Tab goes
    // on to the game (which moves its focus on), never to the page.
    for (const type of ["keydown", "keypress", "keyup"]) {
      entry.addEventListener(type, (event) => {
        if (event.key === "Tab") {
          event.preventDefault();
          return;
        }
        event.stopPropagation();
        if (type === "keydown" && event.key === "Enter") {
          event.preventDefault();
          edits.flags |= 2;
          closeEntry();
        }
      });
    }
    entry.addEventListener("blur", () => {
      if (!entryOpen) return;
      edits.flags |= 4;
      closeEntry();
    });

    window.Module = {
      // x, y, w, h: the field in the game's window pixels, screenWidth of them
      // across the canvas; font: its text size in them.
      openTextEntry: (screenWidth, x, y, w, h, text, maxLength, font) => {
        const box = canvas.getBoundingClientRect();
        const scale = box.width / screenWidth;
        Object.assign(entry.style, {
          display: "block",
          left: box.left + x * scale + "px",
          top: box.top + y * scale + "px",
          width: w * scale + "px",
          height: h * scale + "px",
          // Phones zoom in on inputs whose text is under 16 px.
          fontSize: Math.max(16, font * scale) + "px",
        });
        entry.value = text;
        if (maxLength > 0) entry.maxLength = maxLength;
        else entry.removeAttribute("maxlength");
        edits.flags = 0;
        entryOpen = true;
        entry.focus();
      },
      closeTextEntry: () => {
        edits.flags = 0;
        closeEntry();
      },
      textEntryEdits: edits,

      canvas: canvas,
      putFrame: putFrame,
      // Frames put on the page since the canvas last changed size, and the
      // workers' milliseconds for them (for benchmarks).
      frameStats: () => ({
        shown: bands ? Atomics.load(bands.busy, 1) / Math.max(1, bands.workers.length) : 0,
        workerMs: bands ? Atomics.load(bands.busy, 2) / 1000 : 0,
      }),
      arguments: options,
      preRun: [
        () => {
          // The game's loop yields to the browser itself; SDL must not.
          ENV.SDL_EMSCRIPTEN_ASYNCIFY = "0";
          ENV.XDG_DATA_HOME = savesFolder;
          FS.mkdir(savesFolder);
          FS.mount(IDBFS, {}, savesFolder);
          addRunDependency("saves");
          FS.syncfs(true, (error) => {
            if (error) console.error("busline: cannot read the saves from this browser's storage: " + error);
            removeRunDependency("saves");
          });
        },
      ],
      onRuntimeInitialized: () => {
        started = true;
        loading.style.display = "none";
        canvas.focus();
      },
      setStatus: (text) => {
        // The data file's progress, in bytes as they are (not as sent).
        const part = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
        if (part) loaded("busline.data", Number(part[1]) / Number(part[2]));
        if (text !== lastStatus) movedAt = performance.now();
        lastStatus = text;
        if (text && !(part && files)) status.textContent = text.replace(/\s*\(.*\)$/, "");
      },
      locateFile: (name, prefix) => prefix + versioned(name),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      keepSavedFiles: keepSavedFiles,
      onExit: (code) => show(code === 0 ? "The game has ended. Reload the page to play again."
                                        : "The game stopped (exit code " + code + "); see the browser's console."),
      onAbort: (what) => {
        if (!started) failed(String(what));
        else show("The game stopped: " + what);
      },
    };

    // Until the game runs: a download that fails, or makes no progress for
    // stallSeconds (a global tests may set first), names its file.
    const downloads = ["busline.js", "busline.wasm", "busline.data"];
    const stallSeconds = self.buslineStallSeconds ?? 15;
    let started = false;
    let stopped = false;
    let lastStatus = "";
    let movedAt = performance.now();
    const fileOf = (address) => new URL(address).pathname.split("/").pop();
    const finished = () => new Set(performance.getEntriesByType("resource").map((entry) => fileOf(entry.name)));
    function failed(what) {
      if (started || stopped) return;
      stopped = true;
      // None of the files is empty: an entry without a body is a refused download.
      const entries = performance.getEntriesByType("resource");
      const refused = downloads.filter((file) => entries.some((e) => fileOf(e.name) === file && e.decodedBodySize === 0));
      const named = downloads.filter((file) => what.includes(file));
      const pending = downloads.filter((file) => !finished().has(file));
      const file = [named, refused, pending, downloads].find((list) => list.length).join(", ");
      show("The game's file " + file + " could not be downloaded (" + what + ").", true);
    }
    window.addEventListener("error", (event) => failed(String(event.message)));
    window.addEventListener("unhandledrejection", (event) => failed(String(event.reason)));
    let done = finished().size;
    const watch = setInterval(() => {
      if (started || stopped) return clearInterval(watch);
      const now = finished().size;
      if (now !== done) movedAt = performance.now();
      done = now;
      if (performance.now() - movedAt > stallSeconds * 1000) failed("no progress for " + stallSeconds + " s");
    }, 250);

    // The game's files under their content hashes (which the server lets the
    // browser keep), with their sizes as sent; without the list, plain names.
    let files = null;
    let encoding = null;
    const versioned = (name) => (files?.[name] ? name + "?v=" + files[name].hash : name);
    const fractions = new Map();
    // The loading bar counts the bytes that come over the wire: each file's
    // share of its size as sent (the browser reports bytes as they are).
    function loaded(name, fraction) {
      if (!files) {
        progress.max = 1;
        progress.value = fraction;
        return;
      }
      fractions.set(name, Math.min(1, fraction));
      movedAt = performance.now();
      const sent = (file) => files[file]?.[encoding] ?? files[file]?.size ?? 0;
      const total = downloads.reduce((sum, file) => sum + sent(file), 0);
      const done = downloads.reduce((sum, file) => sum + sent(file) * (fractions.get(file) ?? 0), 0);
      progress.max = total;
      progress.value = done;
      const megabytes = (bytes) => (bytes / 1048576).toFixed(1);
      status.textContent = `Downloading the game… ${megabytes(done)} of ${megabytes(total)} MB`;
    }
    // The wasm file compiled as it comes, its bytes counted on the way.
    async function fetchWasm(imports, receive) {
      const name = "busline.wasm";
      try {
        const response = await fetch(versioned(name));
        if (!response.ok) throw new Error("HTTP " + response.status);
        encoding = response.headers.get("Content-Encoding");
        let at = 0;
        const counted = response.body.pipeThrough(new TransformStream({
          transform(chunk, queue) {
            at += chunk.length;
            loaded(name, at / files[name].size);
            queue.enqueue(chunk);
          },
        }));
        const streamed = new Response(counted, { headers: { "Content-Type": "application/wasm" } });
        const { instance, module } = await WebAssembly.instantiateStreaming(streamed, imports);
        receive(instance, module);
      } catch (error) {
        failed(name + ": " + error.message);
      }
    }

    fetch("busline.files.json", { cache: "no-cache" })
      .then((response) => (response.ok ? response.json() : null))
      .catch(() => null)
      .then((list) => {
        files = list;
        if (files) {
          loaded("busline.js", 0);
          window.Module.instantiateWasm = (imports, receive) => {
            fetchWasm(imports, receive);
            return {};
          };
        }
        const script = document.createElement("script");
        script.src = versioned("busline.js");
        script.onload = () => files && loaded("busline.js", 1);
        script.onerror = () => failed("busline.js did not load");
        document.body.appendChild(script);
      });
  }
})();
