// Runs before the app's main on the page (not in its worker threads): the data directory on the
// page's IndexedDB, the arguments and files a page may hand in (tests feed drive scripts so), the
// screen's safe area, the copy to IndexedDB after every save, and the sound's start on a tap.
if (typeof window !== 'undefined' && !Module['ENVIRONMENT_IS_PTHREAD']) {
  (function () {
    var kDataRoot = '/data';

    // The insets of the screen's notch and rounded corners, in device pixels, as the app's
    // --safe-area (x,y,w,h with y from the bottom edge).
    function safeAreaArgument() {
      var probe = document.getElementById('safe-area');
      if (!probe) return null;
      var style = getComputedStyle(probe);
      var inset = function (side) { return parseFloat(style['padding' + side]) || 0; };
      var top = inset('Top'), right = inset('Right'), bottom = inset('Bottom'), left = inset('Left');
      if (!top && !right && !bottom && !left) return null;
      var ratio = window.devicePixelRatio || 1;
      var rect = Module.canvas.getBoundingClientRect();
      var w = Math.round((rect.width - left - right) * ratio), h = Math.round((rect.height - top - bottom) * ratio);
      return [Math.round(left * ratio), Math.round(bottom * ratio), w, h].join(',');
    }

    var persist = { running: false, again: false };
    // Coalesced: a save during a copy asks for one more copy after it.
    Module.tumboPersist = function () {
      if (persist.running) { persist.again = true; return; }
      persist.running = true;
      FS.syncfs(false, function (err) {
        persist.running = false;
        if (err) console.error('tumbo: saving the data to IndexedDB failed: ' + err);
        if (persist.again) { persist.again = false; Module.tumboPersist(); return; }
        Module.tumboPersisted = (Module.tumboPersisted || 0) + 1;
      });
    };
    // A tab closed or hidden mid-way still gets what was saved.
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden' && Module.tumboStarted) Module.tumboPersist();
    });

    // The dice's sound: a browser lets a page start its audio from a finished gesture (a touch's
    // end, a click, a key), not from a touch's start, where SDL's own resume listens. So the first
    // tap that ends resumes the audio context SDL made.
    ['touchend', 'click', 'keydown'].forEach(function (type) {
      document.addEventListener(type, function () {
        var context = Module['SDL2'] && Module['SDL2'].audioContext;
        if (context && context.state === 'suspended') context.resume();
      }, { capture: true, passive: true });
    });

    // Time of each turn of the app's loop (ms), for measurements: tumboFrameTimes(true) starts a
    // new sample, tumboFrameTimes() sums it up (turns that drew nothing take well under 1 ms).
    // The gaps between turns are the page's frame times (the display's period at best).
    var turns = [], gaps = [], turnStart = 0;
    Module.preMainLoop = function () {
      var now = performance.now();
      if (turnStart && gaps.length < 100000) gaps.push(now - turnStart);
      turnStart = now;
    };
    Module.postMainLoop = function () { if (turns.length < 100000) turns.push(performance.now() - turnStart); };
    Module.tumboFrameTimes = function (reset) {
      if (reset) { turns = []; gaps = []; return null; }
      var drawn = turns.filter(function (t) { return t >= 1; }).sort(function (a, b) { return a - b; });
      var at = function (list, q) { return list.length ? list[Math.min(list.length - 1, Math.floor(q * list.length))] : 0; };
      var sortedGaps = gaps.slice().sort(function (a, b) { return a - b; });
      return { turns: turns.length, drawn: drawn.length, median_ms: at(drawn, 0.5), p90_ms: at(drawn, 0.9),
               frame_gap_median_ms: at(sortedGaps, 0.5), frame_gap_p90_ms: at(sortedGaps, 0.9) };
    };

    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
      ENV.XDG_DATA_HOME = kDataRoot;
      ENV.XDG_CONFIG_HOME = kDataRoot + '/config';
      FS.mkdir(kDataRoot);
      FS.mount(IDBFS, {}, kDataRoot);
      addRunDependency('tumbo-data');
      FS.syncfs(true, function (err) {
        if (err) console.error('tumbo: reading the data from IndexedDB failed: ' + err);
        // After the data came in (which makes the folder what IndexedDB holds).
        var files = window.tumboFiles || {};
        Object.keys(files).forEach(function (path) {
          var dir = path.substring(0, path.lastIndexOf('/'));
          if (dir) FS.mkdirTree(dir);
          FS.writeFile(path, files[path]);
        });
        removeRunDependency('tumbo-data');
      });
    });
    Module.onRuntimeInitialized = function () {
      Module.setStatus('');
      var args = (window.tumboArguments || []).slice();
      var area = safeAreaArgument();
      var areaGiven = args.indexOf('--safe-area') >= 0;
      if (area && !areaGiven) args.push('--safe-area', area);
      Module.tumboStarted = true;
      // The insets change when the phone turns: the page hands them again (unless a test gave its
      // own --safe-area).
      if (!areaGiven) {
        var handed = area || '';
        var refresh = function () {
          var now = safeAreaArgument() || '';
          if (now === handed) return;
          handed = now;
          Module.ccall('tumbo_set_safe_area', null, ['string'], [now]);
        };
        window.addEventListener('resize', refresh);
        window.addEventListener('orientationchange', refresh);
      }
      // The app's main returns once its frames run on the animation frame; a command (drive)
      // returns when it is done, with its exit code.
      var code = Module.callMain(args);
      Module.tumboExitCode = code;
      console.log('tumbo: main returned ' + code);
    };
  })();
}
