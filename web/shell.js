// The page around the game: the save folder in the browser's database, the loading bar, the sound
// unlock, the pixel ratio cap and the report hook. Runs before the game's own start-up.
var Module = typeof Module !== "undefined" ? Module : {};
(function () {
  "use strict";
  var SAVE_DIR = "/save";
  var MAX_PIXEL_RATIO = 2; // a phone's 3x screen costs more than twice the fill work of 2x

  // The game's canvas renders at the device pixel ratio, capped.
  if ((window.devicePixelRatio || 1) > MAX_PIXEL_RATIO) {
    Object.defineProperty(window, "devicePixelRatio", { value: MAX_PIXEL_RATIO, configurable: true });
  }

  var notice = document.getElementById("notice");
  function say(text) {
    notice.textContent = text;
    notice.style.display = "block";
  }
  Module.voxburgNotice = say;

  // Browsers start sound only after a tap; Chrome counts the end of a touch, not its start.
  var audioContexts = [];
  var NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    var Counted = function (options) {
      var ctx = new NativeAudioContext(options);
      audioContexts.push(ctx);
      return ctx;
    };
    Counted.prototype = NativeAudioContext.prototype;
    window.AudioContext = Counted;
    window.webkitAudioContext = Counted;
  }
  function unlockSound() {
    audioContexts.forEach(function (ctx) {
      if (ctx.state !== "running") ctx.resume();
    });
  }
  ["touchend", "pointerup", "click", "keydown"].forEach(function (type) {
    window.addEventListener(type, unlockSound, { capture: true, passive: true });
  });
  Module.voxburgSoundState = function () {
    return audioContexts.map(function (ctx) { return ctx.state; });
  };

  // The page never scrolls, zooms or bounces: every touch is the game's.
  ["touchmove", "gesturestart", "dblclick"].forEach(function (type) {
    document.addEventListener(type, function (e) { e.preventDefault(); }, { passive: false });
  });

  // The loading bar follows the asset package as it arrives.
  var fill = document.getElementById("fill");
  var statusLine = document.getElementById("status");
  var loading = document.getElementById("loading");
  Module.setStatus = function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) {
      var pct = Math.min(100, (100 * Number(m[1])) / Math.max(1, Number(m[2])));
      fill.style.width = pct.toFixed(1) + "%";
      document.getElementById("bar").setAttribute("aria-valuenow", pct.toFixed(0));
      statusLine.textContent = "Loading… " + pct.toFixed(0) + "%";
    } else if (text) {
      statusLine.textContent = text;
    }
  };
  Module.canvas = document.getElementById("canvas");
  // The game reads no address or query of the page: its only arguments are these.
  Module.arguments = ["--save-dir", SAVE_DIR];
  Module.voxburgFirstFrame = function () {
    Module.voxburgFirstFrameMs = performance.now();
    loading.style.display = "none";
  };
  Module.printErr = function (text) {
    console.warn(text);
  };

  // The save folder lives in memory and is copied to the browser's database after every save (one
  // copy at a time; a save during a copy is copied once it ends).
  var syncing = false;
  var again = false;
  Module.voxburgStorageReady = false;
  Module.voxburgSaveCopies = 0;
  Module.voxburgFlushSaves = function () {
    if (!Module.voxburgStorageReady) return;
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        say("Progress cannot be saved in this browser (storage is full or blocked). Play goes on.");
      } else {
        Module.voxburgSaveCopies++;
      }
      if (again) {
        again = false;
        Module.voxburgFlushSaves();
      }
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    ENV.VOXBURG_ASSETS = "/assets";
    FS.mkdir(SAVE_DIR);
    var noStorage = "This browser window keeps no saves (private mode or storage off). Play goes on; " +
                    "the city lasts until the page is closed.";
    try {
      if (typeof indexedDB === "undefined") throw new Error("no IndexedDB");
      FS.mount(IDBFS, {}, SAVE_DIR);
    } catch (e) {
      say(noStorage);
      return;
    }
    addRunDependency("save-folder");
    FS.syncfs(true, function (err) {
      if (err) {
        say(noStorage);
      } else {
        Module.voxburgStorageReady = true;
      }
      removeRunDependency("save-folder");
    });
  });

  // Where the city stands, read from the running game (the same fields as the headless run's report).
  window.voxburgReport = function () {
    if (!Module.calledRun || !Module._voxburg_report) return null;
    return JSON.parse(UTF8ToString(Module._voxburg_report()));
  };

  // Installed and offline: the service worker keeps the game's files.
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    window.addEventListener("load", function () {
      navigator.serviceWorker.register("sw.js").catch(function () {});
    });
  }
})();
