// The page side of the web host (web_host.cpp): the canvas at a whole-number scale, the
// mouse and keyboard events, the speaker on WebAudio, and the editor's directory, kept in
// the browser's storage, whose icon files the page offers for download and takes from the
// user. Linked into pictarn.js ahead of the program's own code.
var PictarnPage = (function () {
  'use strict';

  var W = 640, H = 480;
  var DIR = '/pictarn';        // the editor's current directory, kept in IndexedDB
  var DATA = '/pictarn-data';  // cur.dat and the sample pictures built into the program
  var SHIPPED_THEME = 'theme/Pictarn.theme';  // among the samples: Pictarn's own pointers
  var GAIN = 0.08;             // the speaker's loudness: a square wave is loud
  var LARGEST_FILE = 65536;    // an icon file is a few hundred bytes
  var LARGEST_IMPORT = 64 << 20;  // a pointer file or a theme zip, read by web_theme.js

  var canvas = null, context = null;
  var ended = false;

  // What the page shows of itself, for the curious and for tests: frames drawn, the
  // program's waits that have ended (each a turn it took), and the files.
  var state = { frames: 0, firstFrameMs: 0, waits: 0, syncs: 0, syncing: false, syncError: '', files: [],
                persistent: false, exitStatus: null };

  // ---- the program's turns ---------------------------------------------------------------
  // While the program waits, the page runs: the wait ends after ms (never, for ms < 0), or
  // at the next input event (onInput), or once the next animation frame has been drawn
  // (onFrame). A wait for input alone runs no timer: an idle program costs the page nothing.
  var waiter = null;

  function wait(ms, onInput, onFrame) {
    return new Promise(function (resolve) {
      var w = { onInput: onInput, onFrame: onFrame, timer: 0, done: null };
      w.done = function () {
        if (waiter !== w) return;
        waiter = null;
        if (w.timer) clearTimeout(w.timer);
        state.waits++;
        resolve();
      };
      waiter = w;
      if (ms >= 0) w.timer = setTimeout(w.done, ms);
      if (onFrame) requestFrame();
    });
  }

  function inputArrived() {
    if (waiter && waiter.onInput) waiter.done();
    requestFrame();
  }

  // ---- frames ----------------------------------------------------------------------------
  // The program puts a changed picture on the canvas itself, as it runs. At the animation
  // frame after an input event it is asked again, so that the pointer follows the mouse
  // also while the program waits for time to pass; and a program that gives the page its
  // turn gets it back at the frame.
  var framePending = false;

  function requestFrame() {
    if (framePending || ended) return;
    framePending = true;
    requestAnimationFrame(function () {
      framePending = false;
      if (!ended) Module._pictarn_web_frame();
      if (waiter && waiter.onFrame) waiter.done();
    });
  }

  // The picture from module memory: 640 x 480 pixels of R, G, B, A bytes.
  function present(ptr) {
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, ptr, W * H * 4);
    context.putImageData(new ImageData(pixels, W, H), 0, 0);
    state.frames++;
    if (!state.firstFrameMs) state.firstFrameMs = performance.now();
  }

  // The largest whole number of device pixels per picture pixel that fits the window beside
  // the file panel (or above it, when the window is too narrow for both).
  function layout() {
    var dpr = window.devicePixelRatio || 1;
    var panel = document.getElementById('files');
    var panelWidth = panel ? panel.offsetWidth : 0;
    var width = window.innerWidth - 16;
    if (panel && width - panelWidth >= W / dpr) width -= panelWidth;
    var height = window.innerHeight - 16 - 24;  // the margins and the line under the canvas
    var k = Math.max(1, Math.floor(Math.min(width * dpr / W, height * dpr / H)));
    canvas.style.width = (W * k / dpr) + 'px';
    canvas.style.height = (H * k / dpr) + 'px';
  }

  function toggleFullScreen() {
    var stage = canvas.parentElement || canvas;
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }

  // ---- mouse -----------------------------------------------------------------------------
  var last = { x: W / 2, y: H / 2, buttons: 0 };

  function sendMouse(x, y, buttons) {
    last = { x: x, y: y, buttons: buttons };
    Module._pictarn_web_mouse(x, y, buttons);
    inputArrived();
  }

  function onPointer(e) {
    if (ended) return;
    if (e.type === 'pointerdown') {
      unlockAudio();
      canvas.focus({ preventScroll: true });
      try { canvas.setPointerCapture(e.pointerId); } catch (err) { /* a pointer that is gone */ }
    }
    var r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return;
    var x = Math.floor((e.clientX - r.left) * W / r.width);
    var y = Math.floor((e.clientY - r.top) * H / r.height);
    // DOM button bits are the driver's: 1 left, 2 right, 4 middle.
    var buttons = e.type === 'pointercancel' ? 0 : e.buttons & 7;
    sendMouse(x, y, buttons);
    if (e.type !== 'pointermove') e.preventDefault();
  }

  // Buttons held when the page loses the focus would otherwise stay held for good.
  function releaseButtons() {
    if (!ended && last.buttons) sendMouse(last.x, last.y, 0);
  }

  // ---- keyboard --------------------------------------------------------------------------
  // A key with a name of more than one character ("Enter", "ArrowUp", "F5"): the program
  // knows the codes of those it takes. True when it took this one.
  function namedKey(name) {
    if (!/^[A-Za-z0-9]+$/.test(name)) return false;
    var size = Module._pictarn_web_key_name_size();
    if (name.length >= size) return false;
    var at = Module._pictarn_web_key_name();
    for (var i = 0; i < name.length; ++i) HEAPU8[at + i] = name.charCodeAt(i);
    HEAPU8[at + name.length] = 0;
    return Module._pictarn_web_named_key() !== 0;
  }

  // The code of a key that comes as one code, or null for a key the editor does not take.
  function keyCode(e) {
    var k = e.key;
    if (e.ctrlKey && !e.altKey) return /^[a-zA-Z]$/.test(k) ? k.toLowerCase().charCodeAt(0) - 96 : null;
    if (e.altKey && !e.ctrlKey) return null;  // the browser's own shortcuts
    // Printable ASCII only, since the editor's fonts and file names know nothing beyond it.
    if (k.length === 1 && k >= ' ' && k <= '~') return k.charCodeAt(0);
    return null;
  }

  function onKeyDown(e) {
    if (ended || e.isComposing || e.metaKey) return;
    var t = e.target;
    if (t && t !== canvas && /^(INPUT|TEXTAREA|SELECT|BUTTON|A)$/.test(t.tagName)) return;
    unlockAudio();
    if (e.key === 'Enter' && e.altKey) {
      e.preventDefault();
      toggleFullScreen();
      return;
    }
    if (e.key.length > 1 && namedKey(e.key)) {
      e.preventDefault();
      inputArrived();
      return;
    }
    var code = keyCode(e);
    if (code === null) return;
    e.preventDefault();
    Module._pictarn_web_key(code);
    inputArrived();
  }

  // ---- speaker ---------------------------------------------------------------------------
  // Browsers let a page make sound only after the user has done something on it, so the
  // audio context is made on the first press of a button or key. While silent for a while
  // it is suspended, which costs nothing.
  var audio = null, gain = null, osc = null, restTimer = 0;

  function restSoon() {
    clearTimeout(restTimer);
    restTimer = setTimeout(function () {
      if (audio && !osc && audio.state === 'running') audio.suspend().catch(function () {});
    }, 2000);
  }

  function unlockAudio() {
    if (ended) return;
    if (!audio) {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      try { audio = new AC(); } catch (err) { return; }
      gain = audio.createGain();
      gain.gain.value = GAIN;
      gain.connect(audio.destination);
    }
    if (audio.state === 'suspended') audio.resume().catch(function () {});
    if (!osc) restSoon();
  }

  function tone(freq) {
    if (!audio || audio.state === 'closed') return;
    if (freq > 0) {
      clearTimeout(restTimer);
      if (audio.state !== 'running') audio.resume().catch(function () {});
      var f = Math.min(freq, audio.sampleRate / 2);
      if (!osc) {
        osc = audio.createOscillator();
        osc.type = 'square';
        osc.frequency.setValueAtTime(f, audio.currentTime);
        osc.connect(gain);
        osc.start();
      } else {
        osc.frequency.setValueAtTime(f, audio.currentTime);
      }
    } else if (osc) {
      osc.stop();
      osc.disconnect();
      osc = null;
      restSoon();
    }
  }

  // ---- files -----------------------------------------------------------------------------
  function note(text) {
    var p = document.getElementById('file-note');
    if (p) p.textContent = text;
  }

  function syncfs(populate) {
    return new Promise(function (resolve, reject) {
      FS.syncfs(populate, function (err) { if (err) reject(err); else resolve(); });
    });
  }

  // Writes the directory to IndexedDB; a change made while a write is under way is written
  // by another one right after it.
  var syncAgain = false;
  function syncFiles() {
    if (!state.persistent) return;
    if (state.syncing) {
      syncAgain = true;
      return;
    }
    state.syncing = true;
    FS.syncfs(false, function (err) {
      state.syncs++;
      state.syncError = err ? String(err) : '';
      if (err) note('Your files could not be stored in the browser: ' + err);
      state.syncing = false;
      if (syncAgain) {
        syncAgain = false;
        syncFiles();
      }
    });
  }

  // One file written to IndexedDB in a transaction made at once, in the same task as the
  // change, so that it is stored even when the page is closed right after a save; the whole
  // directory is written after it (which also removes what is gone).
  function storeAtOnce(path) {
    if (!state.persistent) return;
    try {
      IDBFS.getDB(DIR, function (err, db) {  // at once: the database is open since the start
        if (err) return;
        var tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
        IDBFS.loadLocalEntry(path, function (err2, entry) {
          if (!err2) IDBFS.storeRemoteEntry(tx.objectStore(IDBFS.DB_STORE_NAME), path, entry, function () {});
        });
        if (tx.commit) tx.commit();
      });
    } catch (err) { /* the whole directory is written all the same */ }
  }

  function filesChanged(path) {
    if (path) storeAtOnce(path);
    syncFiles();
    refreshList();
  }

  function absolute(path) {
    return path.charAt(0) === '/' ? path : FS.cwd() + '/' + path;
  }

  // Whether a path, relative to the current directory or not, names a file in the directory.
  function inDir(path) {
    return typeof path === 'string' && absolute(path).indexOf(DIR + '/') === 0;
  }

  function baseName(path) {
    return path.slice(path.lastIndexOf('/') + 1);
  }

  // Every change to the directory is stored at once: a save (written to a new hidden file,
  // which is then renamed over the picture), a file closed after writing, a file removed.
  function watchFiles() {
    var rename = FS.rename, unlink = FS.unlink, close = FS.close;
    FS.rename = function (from, to) {
      var r = rename.apply(FS, arguments);
      if (inDir(to)) filesChanged(absolute(to));
      else if (inDir(from)) filesChanged();
      return r;
    };
    FS.unlink = function (path) {
      var r = unlink.apply(FS, arguments);
      if (inDir(path)) filesChanged();
      return r;
    };
    FS.close = function (stream) {
      var path = stream.path;
      var writing = (stream.flags & 3) !== 0;  // opened for writing or for both
      var r = close.apply(FS, arguments);
      if (writing && inDir(path) && baseName(path).charAt(0) !== '.') filesChanged(absolute(path));
      return r;
    };
  }

  function iconNames() {
    var names = [];
    try {
      names = FS.readdir(DIR).filter(function (n) {
        return /\.icn$/i.test(n) && n.charAt(0) !== '.' && FS.isFile(FS.stat(DIR + '/' + n).mode);
      });
    } catch (err) { /* no directory yet */ }
    return names.sort();
  }

  var blobUrl = '';
  function refreshList() {
    state.files = iconNames();
    var list = document.getElementById('file-list');
    if (!list) return;
    list.textContent = '';
    state.files.forEach(function (name) {
      var a = document.createElement('a');
      a.textContent = name;
      a.download = name;
      a.href = '#';
      // The file as it is at the moment of the click.
      a.addEventListener('click', function (e) {
        var bytes;
        try {
          bytes = FS.readFile(DIR + '/' + name);
        } catch (err) {
          e.preventDefault();
          refreshList();
          return;
        }
        if (blobUrl) URL.revokeObjectURL(blobUrl);
        blobUrl = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
        a.href = blobUrl;
      });
      var li = document.createElement('li');
      li.appendChild(a);
      PictarnDownloads.offer(li, DIR + '/' + name, name);  // its PNG and .cur (web_downloads.js)
      list.appendChild(li);
    });
    PictarnTheme.refresh();  // the drawings a theme's roles may take (web_theme.js)
  }

  // The name a dropped or chosen file gets in the directory: an 8.3 name ending in ".icn",
  // the one of a file already there when only the letter case differs; '' when refused.
  function dosName(name) {
    var m = /^(.*)\.icn$/i.exec(baseName(name.replace(/\\/g, '/')));
    if (!m) return '';
    var stem = m[1].replace(/[^A-Za-z0-9_\-]/g, '').slice(0, 8);
    if (!stem) return '';
    var wanted = (stem + '.icn').toLowerCase();
    var same = iconNames().filter(function (n) { return n.toLowerCase() === wanted; });
    return same.length ? same[0] : stem + '.icn';
  }

  // Icon files are taken as they are; any other file (a .cur, .ani, X11 cursor, PNG or
  // theme zip) is brought in as icon files by pictarn-icon's readers (web_theme.js).
  function takeFiles(files) {
    var jobs = Array.prototype.map.call(files, function (f) {
      var name = dosName(f.name);
      var isIcon = /\.icn$/i.test(f.name);
      if ((isIcon && (!name || f.size > LARGEST_FILE)) || f.size > LARGEST_IMPORT)
        return Promise.resolve({ refused: f.name + (isIcon ? ' (not an .icn file)' : ' (too large)') });
      return f.arrayBuffer().then(function (data) {
        if (!isIcon) return { imported: PictarnTheme.importFile(f.name, new Uint8Array(data)) };
        FS.writeFile(DIR + '/' + name, new Uint8Array(data));
        return { taken: name };
      }, function () { return { refused: f.name + ' (unreadable)' }; });
    });
    return Promise.all(jobs).then(function (done) {
      var refused = done.filter(function (d) { return d.refused; }).map(function (d) { return d.refused; });
      var said = done.filter(function (d) { return d.imported; }).map(function (d) { return d.imported; });
      if (refused.length) said.push('Not taken: ' + refused.join(', '));
      else if (done.some(function (d) { return d.taken; })) said.push('Taken: open them with Open.');
      note(said.join('; '));
    });
  }

  function copyFile(from, to) {
    FS.writeFile(to, FS.readFile(from));
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // The program's own "cur.dat" replaces an older one; the sample pictures and the shipped
  // theme (its file and drawings, in the folder theme/) are copied once, since what is
  // saved over them is the user's own.
  function installData() {
    var copied = false;
    var cur = DIR + '/cur.dat';
    var built = FS.readFile(DATA + '/cur.dat');
    if (!FS.analyzePath(cur).exists || !sameBytes(FS.readFile(cur), built)) {
      FS.writeFile(cur, built);
      copied = true;
    }
    (function copyFolder(from, to) {
      FS.readdir(from).forEach(function (n) {
        if (n === '.' || n === '..') return;
        var source = from + '/' + n, target = to + '/' + n;
        if (FS.isDir(FS.stat(source).mode)) {
          if (!FS.analyzePath(target).exists) FS.mkdir(target);
          copyFolder(source, target);
        } else if (/\.(icn|theme)$/i.test(n) && !FS.analyzePath(target).exists) {
          copyFile(source, target);
          copied = true;
        }
      });
    })(DATA + '/samples', DIR);
    return copied;
  }

  async function openFiles() {
    FS.mkdir(DIR);
    FS.mount(IDBFS, {}, DIR);
    try {
      await syncfs(true);
      state.persistent = true;
    } catch (err) {
      note('Files are kept only while this page is open: the browser refuses to store them (' + err + ').');
    }
    if (installData()) syncFiles();
    FS.chdir(DIR);
    watchFiles();
    PictarnTheme.start(DIR, SHIPPED_THEME);
    refreshList();
    window.addEventListener('pagehide', syncFiles);
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') syncFiles();
    });
  }

  // ---- start and end ---------------------------------------------------------------------
  function startDisplay() {
    canvas = document.getElementById('screen');
    if (!canvas) {
      canvas = document.createElement('canvas');
      document.body.appendChild(canvas);
    }
    canvas.width = W;
    canvas.height = H;
    context = canvas.getContext('2d', { alpha: false });
    context.fillStyle = '#000';
    context.fillRect(0, 0, W, H);
    layout();
    window.addEventListener('resize', layout);
    ['pointerdown', 'pointermove', 'pointerup', 'pointercancel'].forEach(function (type) {
      canvas.addEventListener(type, onPointer);
    });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    canvas.addEventListener('mousedown', function (e) { e.preventDefault(); });  // no middle-button scrolling
    window.addEventListener('blur', releaseButtons);
    window.addEventListener('keydown', onKeyDown);

    var input = document.getElementById('upload');
    if (input) {
      input.addEventListener('change', function () {
        takeFiles(input.files).then(function () { input.value = ''; });
      });
    }
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
      e.preventDefault();
      if (e.dataTransfer && e.dataTransfer.files.length) takeFiles(e.dataTransfer.files);
    });
    canvas.focus({ preventScroll: true });
  }

  function end(status) {
    ended = true;
    state.exitStatus = status;
    tone(0);
    if (audio) audio.close().catch(function () {});
    canvas.style.cursor = 'auto';
    var line = document.getElementById('ended');
    if (line) line.classList.add('shown');
    syncFiles();
  }

  Module.onAbort = function (what) {
    ended = true;
    var line = document.getElementById('ended');
    if (line) {
      line.textContent = 'Pictarn has stopped: ' + what;
      line.classList.add('shown');
    }
  };

  window.pictarnPage = {
    state: function () { return JSON.parse(JSON.stringify(state)); },
    // The bytes of the file `name` of the editor's directory, as numbers.
    readFile: function (name) { return Array.from(FS.readFile(DIR + '/' + name)); },
  };

  return { startDisplay: startDisplay, openFiles: openFiles, wait: wait, present: present, tone: tone,
           end: end, sameBytes: sameBytes };
})();
