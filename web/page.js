// The page around the game: says what the browser lacks, shows the download's
// progress, hands the address's options to the game as its command line,
// keeps the player's data folder in the browser's persistent storage, and
// lays a real text input over the game's focused text field.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const status = document.getElementById("status");
  const progress = document.getElementById("progress");
  const message = document.getElementById("message");

  function show(text) {
    loading.style.display = "none";
    message.textContent = text;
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
      loading.style.display = "none";
      canvas.focus();
    },
    setStatus: (text) => {
      const part = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (part) {
        progress.max = Number(part[2]);
        progress.value = Number(part[1]);
      }
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, "");
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    keepSavedFiles: keepSavedFiles,
    onExit: (code) => show(code === 0 ? "The game has ended. Reload the page to play again."
                                      : "The game stopped (exit code " + code + "); see the browser's console."),
    onAbort: (what) => show("The game stopped: " + what),
  };

  const script = document.createElement("script");
  script.src = "busline.js";
  script.onerror = () => show("The game's files could not be loaded; reload the page.");
  document.body.appendChild(script);
})();
