// The page's conversions of a listed icon file (web_host.js lists them): beside each name a
// scale and two links, "PNG" and ".cur", which download the file converted in the page by
// pictarn-icon's own code (src/pointers/web_exports.cpp): the same bytes as `pictarn-icon to-png FILE
// OUT --scale N` and `pictarn-icon to-cur FILE OUT`; and the one way the page calls the
// library (call), which web_theme.js uses too. Linked into pictarn.js ahead of the
// program's own code, beside web_host.js.
var PictarnDownloads = (function () {
  'use strict';

  var MIN_SCALE = 1, MAX_SCALE = 64;  // as pictarn-icon's --scale
  var url = '';                       // the one converted file offered at a time

  // Calls the library's export `fn` (web_exports.cpp and beside it) with `args`: strings
  // are passed as C strings, each in a buffer of the program's own (pictarn_web_argument),
  // numbers as they are. The bytes it made, or an Error saying why there are none.
  function call(fn, args) {
    var cArgs = [];
    for (var i = 0; i < args.length; ++i) {
      var a = args[i];
      if (typeof a === 'string') {
        var size = lengthBytesUTF8(a) + 1;
        var cString = Module._pictarn_web_argument(i, size);
        stringToUTF8(a, cString, size);
        a = cString;
      }
      cArgs.push(a);
    }
    var n = Module[fn].apply(null, cArgs);
    if (n < 0) return new Error(UTF8ToString(Module._pictarn_web_convert_error()));
    var at = Module._pictarn_web_converted();
    return HEAPU8.slice(at, at + n);  // read after the call: memory may have grown
  }

  // The file at `path` converted: 'png' at `scale`, or 'cur'.
  function convert(path, kind, scale) {
    return kind === 'png' ? call('_pictarn_web_to_png', [path, scale]) : call('_pictarn_web_to_cur', [path]);
  }

  // Offers `bytes` as a download named `name` from the link `a`, in the click that is
  // under way.
  function offerDownload(a, bytes, name, type) {
    if (url) URL.revokeObjectURL(url);
    url = URL.createObjectURL(new Blob([bytes], { type: type }));
    a.href = url;
    a.download = name;
  }

  function note(text) {
    var p = document.getElementById('file-note');
    if (p) p.textContent = text;
  }

  // A link that downloads the conversion of the file `name` as it is at the moment of the
  // click; a conversion that fails downloads nothing and is told under the list.
  function link(text, title, name, make) {
    var a = document.createElement('a');
    a.textContent = text;
    a.title = title;
    a.href = '#';
    a.addEventListener('click', function (e) {
      var made = make();
      if (made.bytes instanceof Error) {
        e.preventDefault();
        note(name + ': ' + made.bytes.message);
        return;
      }
      offerDownload(a, made.bytes, made.name, made.type);
    });
    return a;
  }

  // Adds the scale and the two links for the icon file `name` at `path` to the list item.
  function offer(item, path, name) {
    var stem = name.replace(/\.icn$/i, '');
    var row = document.createElement('span');
    row.className = 'convert';
    var scale = document.createElement('input');
    scale.type = 'number';
    scale.min = String(MIN_SCALE);
    scale.max = String(MAX_SCALE);
    scale.value = String(MIN_SCALE);
    scale.title = 'Pixels a cell in the PNG (' + MIN_SCALE + ' to ' + MAX_SCALE + ')';
    scale.setAttribute('aria-label', 'PNG scale of ' + name);
    var png = link('PNG', 'The picture as a PNG, each cell scale x scale pixels', name, function () {
      var n = Number(scale.value);
      if (!Number.isInteger(n) || n < MIN_SCALE || n > MAX_SCALE)
        return { bytes: new Error('the scale is a whole number from ' + MIN_SCALE + ' to ' + MAX_SCALE) };
      return { name: stem + (n > 1 ? '-x' + n : '') + '.png', type: 'image/png', bytes: convert(path, 'png', n) };
    });
    var cur = link('.cur', 'A Windows pointer: pages of 32, 48, 64, 96 and 128 pixels', name, function () {
      return { name: stem + '.cur', type: 'application/octet-stream', bytes: convert(path, 'cur', 0) };
    });
    png.className = 'png';
    cur.className = 'cur';
    row.appendChild(document.createTextNode(' x'));
    row.appendChild(scale);
    row.appendChild(png);
    row.appendChild(document.createTextNode(' '));
    row.appendChild(cur);
    item.appendChild(row);
  }

  return { offer: offer, convert: convert, call: call, offerDownload: offerDownload };
})();
