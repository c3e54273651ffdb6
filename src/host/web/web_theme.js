// The page's pointer files and themes, by pictarn-icon's own code (src/pointers/web_theme.cpp):
// a dropped or chosen .cur, .ani, X11 cursor, PNG or theme zip is brought into the editor's
// directory as .icn files; the "Theme" part gives each role stored drawings (one, or several
// shown in turn), a hot spot and a frame time, kept as a theme file NAME.theme in the
// directory, and "Download theme" downloads the zip that `pictarn-icon theme NAME.theme OUTDIR
// --zip` makes of that file. Linked into pictarn.js ahead of the program's own code, beside
// web_host.js and web_downloads.js.
var PictarnTheme = (function () {
  'use strict';

  var DIR = '';
  var CELLS = 16;
  var MIN_MS = 16, MAX_MS = 10000, DEFAULT_MS = 100;  // as the theme file's frame times
  var APPLY_X = 5, APPLY_Y = 0;  // the hot spot of a role given none, as the theme command's
  var CURRENT = 'pictarn.theme';  // the theme file last shown, kept by the browser
  var DRAWINGS = 'pictarn.drawings';  // hot spots and frames of imported drawings

  var roles = [];      // every role, in the library's order
  var theme = null;    // the theme shown: { file, keys: [[key, value]...], roles: {ROLE: {files, x, y, ms}} }
  var drawings = {};   // imported drawing -> { x, y, ms, frames }: what a role takes with it
  var shownNames = ''; // the icon files the role lists were made with
  var previews = [];   // the pictures' object URLs, revoked when the list is made again
  var importing = false;  // while the library writes, the lists wait for the end
  var errors = null;      // while it imports, what it says on standard error

  Module.printErr = function (text) {
    if (errors) errors.push(text);
    else console.warn(text);
  };

  function call(fn, args) { return PictarnDownloads.call(fn, args); }

  function text(bytes) { return new TextDecoder().decode(bytes); }

  function lines(bytes) {
    return text(bytes).split('\n').filter(Boolean).map(function (l) { return l.split('\t'); });
  }

  function note(what) {
    var p = document.getElementById('theme-note');
    if (p) p.textContent = what;
  }

  function remember(key, value) {
    try { localStorage.setItem(key, JSON.stringify(value)); } catch (err) { /* not kept */ }
  }

  function recall(key, fallback) {
    try {
      var v = JSON.parse(localStorage.getItem(key));
      return v === null ? fallback : v;
    } catch (err) {
      return fallback;
    }
  }

  // The files of the directory whose names match `pattern`, sorted; with `deep` those in
  // its folders too, named from the directory ("theme/general/default.icn").
  function names(pattern, deep) {
    var found = [];
    (function walk(folder, prefix) {
      var entries = [];
      try { entries = FS.readdir(folder); } catch (err) { return; }
      entries.forEach(function (n) {
        if (n.charAt(0) === '.') return;
        var mode = FS.stat(folder + '/' + n).mode;
        if (FS.isDir(mode) && deep) walk(folder + '/' + n, prefix + n + '/');
        else if (FS.isFile(mode) && pattern.test(n)) found.push(prefix + n);
      });
    })(DIR, '');
    return found.sort();
  }

  // ---- bringing pointer files in -----------------------------------------------------------
  // The stem a drawing made of `name` gets: at most 8 letters, digits, '_' and '-', as the
  // editor's file names are.
  function stemOf(name) {
    var base = name.replace(/\\/g, '/').replace(/^.*\//, '').replace(/\.[^.]*$/, '');
    return base.replace(/[^A-Za-z0-9_\-]/g, '').slice(0, 8) || 'pointer';
  }

  // Moves what is in the folder `from` and below it into the folder `to` (or, without `to`,
  // drops it), and removes `from`.
  function moveInto(from, to) {
    FS.readdir(from).forEach(function (n) {
      if (n === '.' || n === '..') return;
      var a = from + '/' + n, b = to && to + '/' + n;
      if (FS.isDir(FS.stat(a).mode)) {
        if (b && !FS.analyzePath(b).exists) FS.mkdir(b);
        moveInto(a, b);
      } else {
        if (b) FS.writeFile(b, FS.readFile(a));
        FS.unlink(a);
      }
    });
    FS.rmdir(from);
  }

  // The file `name` with `bytes`, read by the library as what its bytes say it is, into
  // the directory. What was made, for the note under the file list. The library writes
  // into a folder of the page's memory first: the directory's files are synchronised with
  // the browser's storage, which a call from the page cannot wait for.
  function importFile(name, bytes) {
    // The file keeps its own name, which names a theme that does not name itself.
    var folder = '/tmp/pictarn-import';
    var path = folder + '/' + (name.replace(/^.*[\/\\]/, '').replace(/[^A-Za-z0-9._\-]/g, '') || 'pointer');
    var staged = '/tmp/pictarn-imported';
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
    FS.writeFile(path, bytes);
    FS.mkdir(staged);
    importing = true;
    errors = [];
    var report, said = errors;
    try {
      report = call('_pictarn_web_import', [path, stemOf(name), staged]);
    } finally {
      moveInto(staged, report instanceof Uint8Array ? DIR : '');
      importing = false;
      errors = null;
      FS.unlink(path);
    }
    var inWords = function (text) { return text.split(path + ': ').join('').split(path).join(name); };
    if (report instanceof Error) return name + ': ' + inWords(report.message);
    // The names of a theme that no role answers to, as `import` tells them.
    var left = said.map(function (l) { return /left out: (.*)$/.exec(l); }).filter(Boolean).map(function (m) { return m[1]; }).join(', ');
    var made = [], themeFile = '';
    lines(report).forEach(function (f) {
      if (f[0] === 'icn') {
        made.push(f[1]);
        drawings[f[1]] = { x: +f[2], y: +f[3], ms: +f[4], frames: f.slice(5) };
      } else if (f[0] === 'theme') {
        themeFile = f[1];
      }
    });
    remember(DRAWINGS, drawings);
    if (themeFile) {
      if (!show(themeFile)) return name + ': ' + document.getElementById('theme-note').textContent;
      var roleCount = Object.keys(theme.roles).length;
      return name + ': the theme ' + key(theme, 'name') + ', ' + roleCount + (roleCount === 1 ? ' role' : ' roles') +
             ', in the Theme part' + (left ? '; left out: ' + left : '');
    }
    refresh();
    var d = drawings[made[0]];
    return name + ': ' + made.join(', ') + ' (hot spot ' + d.x + ',' + d.y +
           (made.length > 1 ? ', ' + d.ms + ' ms a frame' : '') + ')';
  }

  // ---- the theme file ----------------------------------------------------------------------
  var KEYS = ['name', 'comment', 'inherits', 'sizes', 'windows-sizes'];

  // The theme file `file` of the directory as the library reads it, or an Error. A theme
  // file in a folder of the directory (the shipped theme's, an imported one's) is shown as
  // one at the top, NAME.theme, its drawings named from there.
  function read(file) {
    var got = call('_pictarn_web_theme_read', [DIR + '/' + file]);
    if (got instanceof Error) return got;
    var folder = file.slice(0, file.lastIndexOf('/') + 1);
    var t = { file: '', keys: [], roles: {} };
    lines(got).forEach(function (f) {
      if (KEYS.indexOf(f[0]) >= 0) t.keys.push([f[0], f.slice(1).join('\t')]);
      else if (f[0] === 'role')
        t.roles[f[1]] = { x: +f[2], y: +f[3], ms: +f[4], files: f.slice(5).map(function (n) { return folder + n; }) };
    });
    t.file = key(t, 'name') + '.theme';
    return t;
  }

  function key(t, k) {
    for (var i = 0; i < t.keys.length; ++i) if (t.keys[i][0] === k) return t.keys[i][1];
    return '';
  }

  function setKey(t, k, v) {
    for (var i = 0; i < t.keys.length; ++i)
      if (t.keys[i][0] === k) {
        t.keys[i][1] = v;
        return;
      }
    t.keys.push([k, v]);
  }

  // The theme as the text of a theme file, for the library to read (and write again).
  function themeText(t) {
    var out = '';
    t.keys.forEach(function (kv) { out += kv[0] + ' = ' + kv[1] + '\n'; });
    roles.forEach(function (r) {
      var d = t.roles[r];
      if (!d || !d.files.length) return;
      out += '[' + r + ']\nfiles = ' + d.files.join(' ') + '\nhotspot = ' + d.x + ',' + d.y + '\nms = ' + d.ms + '\n';
    });
    return out;
  }

  // Writes the theme shown, as the library writes a theme file, into NAME.theme in the
  // directory. The library's reading of it back, or an Error saying what is wrong with it.
  function save() {
    var text = call('_pictarn_web_theme_text', [themeText(theme)]);
    if (text instanceof Error) return text;
    theme.file = key(theme, 'name') + '.theme';
    FS.writeFile(DIR + '/' + theme.file, text);
    remember(CURRENT, theme.file);
    return read(theme.file);
  }

  function changed() {
    var back = save();
    note(back instanceof Error ? back.message : '');
  }

  // ---- the Theme part of the page ----------------------------------------------------------
  function element(tag, props, children) {
    var e = document.createElement(tag);
    Object.keys(props || {}).forEach(function (k) {
      if (k === 'text') e.textContent = props[k];
      else if (k === 'class') e.className = props[k];
      else e.setAttribute(k, props[k]);
    });
    (children || []).forEach(function (c) { e.appendChild(c); });
    return e;
  }

  function number(value, min, max, label, onChange) {
    var input = element('input', { type: 'number', min: String(min), max: String(max), 'aria-label': label, title: label });
    input.value = String(value);
    input.addEventListener('change', function () {
      var n = Number(input.value);
      if (!Number.isInteger(n) || n < min || n > max) {
        note(label + ': a whole number from ' + min + ' to ' + max);
        return;
      }
      onChange(n);
    });
    return input;
  }

  function preview(file) {
    var img = element('img', { class: 'preview', alt: '', width: '32', height: '32' });
    var png = PictarnDownloads.convert(DIR + '/' + file, 'png', 2);
    if (!(png instanceof Error)) {
      var u = URL.createObjectURL(new Blob([png], { type: 'image/png' }));
      previews.push(u);
      img.src = u;
    }
    return img;
  }

  // A role's drawing `k`: a list of the stored icon files, '' for none (the role then
  // comes from the theme inherited), for the first.
  function chooser(role, k, icons) {
    var d = theme.roles[role];
    var select = element('select', { 'aria-label': role + ' frame ' + (k + 1), title: 'The drawing' });
    if (k === 0) select.appendChild(element('option', { value: '', text: '(inherited)' }));
    var current = d ? d.files[k] : '';
    icons.concat(current && icons.indexOf(current) < 0 ? [current] : []).forEach(function (n) {
      select.appendChild(element('option', { value: n, text: n }));
    });
    select.value = current || '';
    select.addEventListener('change', function () {
      var v = select.value;
      if (!v) {
        delete theme.roles[role];
      } else {
        var was = theme.roles[role];
        var got = drawings[v];
        if (!was) was = theme.roles[role] = { files: [v], x: got ? got.x : APPLY_X, y: got ? got.y : APPLY_Y, ms: DEFAULT_MS };
        was.files[k] = v;
        // An imported drawing brings its hot spot, and the first of a pointer's frames the others.
        if (got && k === 0) {
          was.x = got.x;
          was.y = got.y;
          if (got.frames.length > 1 && got.frames[0] === v) {
            was.files = got.frames.slice();
            was.ms = got.ms;
          }
        }
      }
      changed();
      render();
    });
    return select;
  }

  // The drawing `file` of a folder of the directory copied to the top of it, where the
  // editor's Open lists it, under a name of at most 8 characters and ".icn": its own, or
  // one with a number when another drawing has that name. The copy's name.
  function toEditor(file) {
    if (file.indexOf('/') < 0) return file;
    var bytes = FS.readFile(DIR + '/' + file);
    var stem = stemOf(file);
    for (var k = 1; k < 100; ++k) {
      var name = (k === 1 ? stem : stem.slice(0, 8 - String(k).length) + k) + '.icn';
      var there = DIR + '/' + name;
      if (!FS.analyzePath(there).exists) FS.writeFile(there, bytes);
      else if (!PictarnPage.sameBytes(FS.readFile(there), bytes)) continue;
      return name;
    }
    return file;
  }

  function roleRow(role, icons) {
    var d = theme.roles[role];
    var row = element('li', { 'data-role': role });
    row.appendChild(element('span', { class: 'role', text: role }));
    if (d && d.files.length) row.appendChild(preview(d.files[0]));
    var frames = element('span', { class: 'frames' });
    var count = d ? d.files.length : 1;
    for (var k = 0; k < count; ++k) frames.appendChild(chooser(role, k, icons));
    row.appendChild(frames);
    if (!d) return row;
    var add = element('button', { type: 'button', class: 'add', title: 'Another drawing, shown after these', text: '+' });
    add.addEventListener('click', function () {
      d.files.push(d.files[d.files.length - 1]);
      changed();
      render();
    });
    row.appendChild(add);
    if (d.files.length > 1) {
      var less = element('button', { type: 'button', class: 'less', title: 'Without the last drawing', text: '-' });
      less.addEventListener('click', function () {
        d.files.pop();
        changed();
        render();
      });
      row.appendChild(less);
    }
    if (d.files.some(function (f) { return f.indexOf('/') >= 0; })) {
      var edit = element('button', { type: 'button', class: 'edit', text: 'edit',
                                      title: 'Copies the drawings beside the editor\'s own files, where Open finds them' });
      edit.addEventListener('click', function () {
        d.files = d.files.map(toEditor);
        changed();
        render();
        note(role + ': ' + d.files.join(', ') + ' (open them with Open)');
      });
      row.appendChild(edit);
    }
    var spot = element('span', { class: 'hotspot', title: 'The hot spot: column and row of its cell' }, [
      document.createTextNode(' @'),
      number(d.x, 0, CELLS - 1, role + ' hot spot column', function (n) { d.x = n; changed(); }),
      document.createTextNode(','),
      number(d.y, 0, CELLS - 1, role + ' hot spot row', function (n) { d.y = n; changed(); }),
    ]);
    row.appendChild(spot);
    if (d.files.length > 1) {
      row.appendChild(element('span', { class: 'ms' }, [
        document.createTextNode(' /'),
        number(d.ms, MIN_MS, MAX_MS, role + ' frame time in ms', function (n) { d.ms = n; changed(); }),
        document.createTextNode(' ms'),
      ]));
    }
    return row;
  }

  function render() {
    var list = document.getElementById('theme-roles');
    if (!list || !theme) return;
    previews.forEach(function (u) { URL.revokeObjectURL(u); });
    previews = [];
    var icons = names(/\.icn$/i, true);
    shownNames = icons.join('\n');
    list.textContent = '';
    roles.forEach(function (r) { list.appendChild(roleRow(r, icons)); });
    document.getElementById('theme-name').value = key(theme, 'name');
    document.getElementById('theme-inherits').value = key(theme, 'inherits');
    var files = document.getElementById('theme-file');
    files.textContent = '';
    names(/\.theme$/).forEach(function (n) { files.appendChild(element('option', { value: n, text: n })); });
    files.value = theme.file;
  }

  // Shows the theme file `file` of the directory, kept at the top of it; false, saying why,
  // when it cannot be read.
  function show(file) {
    var t = read(file);
    if (t instanceof Error) {
      note(file + ': ' + t.message);
      return false;
    }
    theme = t;
    if (t.file !== file) save();
    remember(CURRENT, t.file);
    note('');
    render();
    return true;
  }

  // The directory changed: the role lists are made again when its icon files did.
  function refresh() {
    if (theme && !importing && names(/\.icn$/i, true).join('\n') !== shownNames) render();
  }

  function download(a, e) {
    var back = save();
    if (back instanceof Error) {
      e.preventDefault();
      note(back.message);
      return;
    }
    render();
    var zip = call('_pictarn_web_theme_zip', [DIR + '/' + theme.file]);
    if (zip instanceof Error) {
      e.preventDefault();
      note(theme.file + ': ' + zip.message);
      return;
    }
    note('');
    PictarnDownloads.offerDownload(a, zip, key(theme, 'name') + '.zip', 'application/zip');
  }

  // The Theme part, once the directory is there: the theme last shown, else the shipped one
  // (copied in with the samples).
  function start(dir, shipped) {
    DIR = dir;
    var got = call('_pictarn_web_roles', []);
    roles = got instanceof Error ? [] : lines(got).map(function (f) { return f[0]; });
    // What is remembered of drawings brought in, for those still there.
    var kept = recall(DRAWINGS, {});
    drawings = {};
    Object.keys(kept).forEach(function (n) { if (FS.analyzePath(DIR + '/' + n).exists) drawings[n] = kept[n]; });
    var name = document.getElementById('theme-name');
    var inherits = document.getElementById('theme-inherits');
    var files = document.getElementById('theme-file');
    var button = document.getElementById('theme-download');
    if (!name || !inherits || !files || !button) return;
    name.addEventListener('change', function () { setKey(theme, 'name', name.value.trim()); changed(); render(); });
    inherits.addEventListener('change', function () { setKey(theme, 'inherits', inherits.value.trim()); changed(); });
    files.addEventListener('change', function () { show(files.value); });
    button.addEventListener('click', function (e) { download(button, e); });
    // Once the editor has drawn its first frame, which it need not wait for.
    setTimeout(function () {
      if (theme) return;  // a theme brought in already
      var last = recall(CURRENT, '');
      if (last && FS.analyzePath(DIR + '/' + last).exists && show(last)) return;
      if (shipped && show(shipped)) return;
      theme = { file: 'Mine.theme', keys: [['name', 'Mine'], ['inherits', 'Pictarn']], roles: {} };
      render();
    }, 0);
  }

  return { start: start, importFile: importFile, refresh: refresh };
})();
