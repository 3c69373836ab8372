#!/usr/bin/env node
// The browser build in headless Chromium, end to end (run by scripts/web-test.sh):
//
//   1. drive: the page hands the app a drive script (the desktop suite's own) that makes a rule
//      on the rule screens, arms its zone with a held press, rolls and expects the total.
//   2. reload: a second script finds the rule still stored (IndexedDB) and the trick still works.
//   3. touch: the app itself, played with real touch events: a table of touch sequences and the
//      interface events they must cause (one finger taps and holds; a second finger is ignored),
//      the browser's own gestures kept out, and a screenshot of the rolling screen checked.
//   4. roll: the roll command with a seed, for the equivalence with the desktop build (the
//      caller compares) and the pre-simulation time.
//   5. offline: the page is installable, and it starts from the service worker's cache with the
//      server gone.
//   6. a plain host: served without the isolation headers, the page still gets them (its service
//      worker adds them) and runs.
//
// Writes the measurements as JSON to the file given with --report.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { Browser } = require('./cdp');
const { startServer } = require('../../web/serve');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const site = path.resolve(option('--site', 'build/web/site'));
const scripts = path.resolve(option('--scripts', 'tests/e2e/scripts'));
const reportFile = option('--report', null);
const shotFile = option('--shot', null);
// The fair-die run goes first: it also warms the browser's compiler up for the timed runs after it.
const rolls = {
  fair: ['roll', '--dice', '6', '--count', '100', '--seed', '5', '--json'],
  free: JSON.parse(option('--roll', '["roll","--dice","3","--count","20","--seed","7","--json"]')),
  rigged: JSON.parse(option('--roll-rigged', '["roll","--dice","2","--rule","sum:12","--count","20","--seed","11","--json"]')),
};

// 360 x 640 CSS pixels at a pixel ratio of 1.5: the desktop's default 540 x 960 picture.
const kCss = { width: 360, height: 640, ratio: 1.5 };
const kScreen = `${kCss.width * kCss.ratio}x${kCss.height * kCss.ratio}`;

const report = {};
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

async function openPage(browser) {
  const page = await browser.newPage();
  await page.send('Runtime.enable');
  await page.send('Page.enable');
  await page.send('Emulation.setDeviceMetricsOverride',
    { width: kCss.width, height: kCss.height, deviceScaleFactor: kCss.ratio, mobile: true });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  return page;
}

// Loads the page with the arguments (and files) the page hands the app; resolves with the console
// line that says main returned.
async function load(page, url, appArgs, files = {}) {
  const feed = `window.tumboArguments = ${JSON.stringify(appArgs)}; window.tumboFiles = ${JSON.stringify(files)};`;
  const { identifier } = await page.send('Page.addScriptToEvaluateOnNewDocument', { source: feed });
  const returned = page.waitForLine((t) => t.startsWith('tumbo: main returned'), 'saying main returned');
  await page.send('Page.navigate', { url });
  const line = await returned;
  await page.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
  return Number(line.split(' ').pop());
}

// Waits for every save to be in IndexedDB.
const persisted = (page) => page.evaluate('new Promise((r) => FS.syncfs(false, (e) => r(e ? String(e) : "ok")))');

async function runDrive(page, url, name, text, extra = []) {
  const file = `/drive/${name}`;
  const before = page.console.length;
  const code = await load(page, url, ['drive', file, '--screen', kScreen, ...extra], { [file]: text });
  const said = page.console.slice(before).filter((l) => !l.startsWith('tumbo: main returned'));
  return { code, said };
}

// A canvas rectangle (canvas units, y up from the bottom) of a dumped interface object, as CSS pixels.
function findRect(tree, name) {
  if (tree.name === name && tree.active) return tree.rect;
  for (const c of tree.children || []) {
    const r = findRect(c, name);
    if (r) return r;
  }
  return null;
}

async function touchSequence(page, steps) {
  for (const s of steps) {
    if (s.frames) {
      await page.evaluate(`new Promise((r) => { let n = ${s.frames}; const f = () => (--n > 0 ? requestAnimationFrame(f) : r(1)); requestAnimationFrame(f); })`);
      continue;
    }
    await page.send('Input.dispatchTouchEvent', { type: s.type, touchPoints: s.points });
  }
}

async function analyticsEvents(page) {
  const text = await page.evaluate(`(() => { try { return FS.readFile('/data/tumbo/analytics.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; } })()`);
  return text.split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

// Waits (in animation frames, so as fast as the machine allows) until `test` holds for the events.
async function untilEvents(page, test, what, maxFrames = 3000) {
  for (let i = 0; i < maxFrames; i += 10) {
    const events = await analyticsEvents(page);
    if (test(events)) return events;
    await touchSequence(page, [{ frames: 10 }]);
  }
  throw new Error(`the app never logged ${what}`);
}

function sizes() {
  const out = {};
  for (const f of ['tumbo.wasm', 'tumbo.js', 'tumbo.worker.js', 'tumbo.data', 'tumbo.html']) {
    const bytes = fs.readFileSync(path.join(site, f));
    out[f] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
  }
  return out;
}

async function main() {
  report.sizes = sizes();
  const server = await startServer(site, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/tumbo.html`;
  const browser = await Browser.launch();
  try {
    const page = await openPage(browser);

    // 1. A rule made in the app, armed with a held press; the total follows it.
    const made = await runDrive(page, url, 'rule_create_sum.drive',
      fs.readFileSync(path.join(scripts, 'rule_create_sum.drive'), 'utf8'));
    check(made.code === 0, `drive rule_create_sum.drive in the browser (exit ${made.code})`);
    if (made.code !== 0) console.log(made.said.join('\n'));
    check(await persisted(page) === 'ok', 'the data reached IndexedDB');

    // 2. After a reload the rule is still stored and still rigs the roll; where the zones are.
    // With the app's prompts: the first start's welcome and consent questions are answered here,
    // so the app itself later starts on a free rolling screen.
    const kept = [
      'wait 0.6', 'expect-active TutorialPopup true', 'tap TutorialPopup/Dialog/Content/SkipButton', 'wait 0.6',
      'expect-active ConsentPopup true', 'tap NonPersonalizedButton', 'wait 0.6',
      'expect-active RulesDisabledIndicator false',
      'hold SecretButton 0.5', 'wait 0.5',
      'expect-text RuleDisplay0/Title 2 dice - Top Right', 'expect-text RuleDisplay0/SumDisplay sum = 12',
      'tap RuleOverview/ExitButton', 'wait 0.5', 'tap PlusButton', 'expect-dice 2',
      'hold RightTopTrigger 0.5', 'tap RollButton', 'until-roll-ended', 'expect-text Score 12',
      'tap MinusButton', 'expect-dice 1', 'dump'].join('\n');
    const again = await runDrive(page, url, 'rule_kept.drive', kept, ['--prompts']);
    check(again.code === 0, `after a reload the rule is kept and holds (exit ${again.code})`);
    if (again.code !== 0) console.log(again.said.join('\n'));
    const tree = JSON.parse(again.said.filter((l) => !l.startsWith('tumbo:')).join('\n').replace(/^[^{]*/, ''));

    // 3. The app itself under real touches.
    const canvasSize = tree.rect;  // [x, y, w, h] of the whole canvas in canvas units
    const toCss = (name) => {
      const r = findRect(tree, name);
      if (!r) throw new Error(`${name} is not in the interface dump`);
      const sx = kCss.width / canvasSize[2], sy = kCss.height / canvasSize[3];
      return { x: (r[0] + r[2] / 2) * sx, y: kCss.height - (r[1] + r[3] / 2) * sy };
    };
    const startup = page.waitForLine((t) => t.startsWith('{"startup"'), 'with the start-up timings');
    const audioLine = page.waitForLine((t) => t.includes('Audio: ') || t.includes('the dice are silent'),
      'saying how the sound plays');
    const t0 = Date.now();
    await load(page, url, ['--timings', '--verbose']);
    report.startup = JSON.parse(await startup).startup;
    report.startup.page_load_to_first_frame_ms = Date.now() - t0;
    // The rolling screen at rest, before any touch, for the comparison with the desktop's picture.
    await touchSequence(page, [{ frames: 10 }]);
    const shot = await page.send('Page.captureScreenshot', { format: 'png' });
    if (shotFile) fs.writeFileSync(shotFile, Buffer.from(shot.data, 'base64'));
    const at = (name, id = 0) => ({ ...toCss(name), id });
    const hold = [{ frames: 45 }];
    const count = (events, name) => events.filter((e) => e.name === name).length;
    const lastOf = (events, name) => events.filter((e) => e.name === name).pop();
    const param = (event, name) => ((event.params.find((p) => p.name === name)) || {}).value;
    const table = [
      { what: 'one finger taps the plus button: a die is added',
        steps: [{ type: 'touchStart', points: [at('PlusButton')] }, { frames: 2 }, { type: 'touchEnd', points: [] }],
        expect: (ev, base) => count(ev, 'dice_added') === count(base, 'dice_added') + 1 },
      { what: 'a second finger is ignored: its tap on the minus button removes nothing, the first finger still taps',
        steps: [{ type: 'touchStart', points: [at('PlusButton')] }, { frames: 2 },
                { type: 'touchStart', points: [at('PlusButton'), at('MinusButton', 1)] }, { frames: 2 },
                { type: 'touchEnd', points: [at('PlusButton')] }, { frames: 2 }, { type: 'touchEnd', points: [] }, { frames: 4 }],
        expect: (ev, base) => count(ev, 'dice_removed') === count(base, 'dice_removed') &&
                              count(ev, 'dice_added') === count(base, 'dice_added') + 1 },
      { what: 'one finger taps the minus button: a die is removed (2 dice again)',
        steps: [{ type: 'touchStart', points: [at('MinusButton')] }, { frames: 2 }, { type: 'touchEnd', points: [] }],
        expect: (ev, base) => count(ev, 'dice_removed') === count(base, 'dice_removed') + 1 },
      { what: 'a short touch on a zone arms nothing: the roll is fair',
        steps: [{ type: 'touchStart', points: [at('RightTopTrigger')] }, { frames: 2 }, { type: 'touchEnd', points: [] },
                { frames: 2 }, { type: 'touchStart', points: [at('RollButton')] }, { frames: 2 }, { type: 'touchEnd', points: [] }],
        until: 'dice_roll',
        expect: (ev) => param(lastOf(ev, 'dice_roll'), 'cheat_roll') === 'false' },
      { what: 'a held touch on the rule\'s zone arms it: the roll follows the rule (2 dice, sum 12)',
        steps: [{ type: 'touchStart', points: [at('RightTopTrigger')] }, ...hold, { type: 'touchEnd', points: [] },
                { frames: 2 }, { type: 'touchStart', points: [at('RollButton')] }, { frames: 2 }, { type: 'touchEnd', points: [] }],
        until: 'dice_roll',
        expect: (ev) => {
          const roll = lastOf(ev, 'dice_roll');
          return param(roll, 'cheat_roll') === 'true' && param(roll, 'rule_sum') === 12 && param(roll, 'dice_amount') === 2;
        } },
    ];
    for (const row of table) {
      const base = await analyticsEvents(page);
      await page.evaluate('Module.tumboFrameTimes(true)');
      // A roll must have ended (and its result shown) before the next touches.
      await touchSequence(page, row.steps);
      let events;
      if (row.until) {
        events = await untilEvents(page, (ev) => count(ev, row.until) > count(base, row.until), row.until);
      } else {
        await touchSequence(page, [{ frames: 10 }]);
        events = await analyticsEvents(page);
      }
      const ok = row.expect(events, base);
      check(ok, row.what);
      if (!ok) console.log('  the last events: ' + JSON.stringify(events.slice(-3)));
    }
    // The frames of the rigged roll (its throw takes a few seconds of the scene's time).
    await touchSequence(page, [{ frames: 240 }]);
    report.rolling_frames = await page.evaluate('Module.tumboFrameTimes()');

    // The dice are heard: the page's audio context, resumed by the first touch, asks the app's
    // mixer for sound.
    const audioSaid = (await audioLine).trim();
    check(audioSaid.includes('Audio: '), `the app opens the browser's audio (${audioSaid.slice(0, 120)})`);
    const audio = await page.evaluate(`(() => { const a = Module.SDL2 && Module.SDL2.audio, c = Module.SDL2 && Module.SDL2.audioContext;
      return { state: c ? c.state : 'none', called: !!(a && a.currentOutputBuffer) }; })()`);
    check(audio.state === 'running' && audio.called,
      `a touch resumes the audio context and the mixer is called (state ${audio.state}, called ${audio.called})`);

    // A turned phone: the page's new size and insets reach the interface (the probe's padding
    // stands in for the notch's env() insets, which a desktop browser does not have).
    const notch = 40;
    const turned = { width: kCss.height, height: kCss.width };
    const refitted = page.waitForLine((t) => t.includes('New safe area applied') &&
      t.includes(`h=${(turned.height - notch) * kCss.ratio} on full extents w=${turned.width * kCss.ratio}`),
      'with the turned screen\'s safe area');
    await page.evaluate(`(() => { document.getElementById('safe-area').style.paddingTop = '${notch}px'; return 1; })()`);
    await page.send('Emulation.setDeviceMetricsOverride',
      { width: turned.width, height: turned.height, deviceScaleFactor: kCss.ratio, mobile: true });
    check((await refitted).length > 0, 'a turned phone\'s new size and notch refit the interface');
    await page.evaluate(`(() => { document.getElementById('safe-area').style.paddingTop = ''; return 1; })()`);
    await page.send('Emulation.setDeviceMetricsOverride',
      { width: kCss.width, height: kCss.height, deviceScaleFactor: kCss.ratio, mobile: true });
    await touchSequence(page, [{ frames: 10 }]);

    // The browser's own gestures stay out.
    const gestures = await page.evaluate(`(() => {
      const s = getComputedStyle(document.body), c = getComputedStyle(document.getElementById('canvas'));
      const meta = document.querySelector('meta[name=viewport]').content;
      return { touchAction: s.touchAction, canvasTouchAction: c.touchAction, userSelect: s.userSelect || s.webkitUserSelect,
               callout: s.webkitTouchCallout || 'none', overscroll: s.overscrollBehaviorY, noZoom: /user-scalable=no/.test(meta),
               maxScale: /maximum-scale=1/.test(meta), scale: visualViewport.scale, scrollY: window.scrollY };
    })()`);
    check(gestures.touchAction === 'none' && gestures.canvasTouchAction === 'none', 'no browser panning or pinch zoom (touch-action none)');
    check(gestures.userSelect === 'none', 'no text selection (user-select none)');
    check(gestures.callout === 'none', 'no long-press callout');
    check(gestures.overscroll === 'none', 'no pull-to-refresh (overscroll-behavior none)');
    check(gestures.noZoom && gestures.maxScale && gestures.scale === 1 && gestures.scrollY === 0, 'no zoom, no scroll (viewport, after all touches)');

    // Frames drawn back to back, as `tumbo --timings --frames 300` measures them on the desktop.
    const framesLine = page.waitForLine((t) => t.startsWith('{"frames"'), 'with the frame figures');
    const startupLine = page.waitForLine((t) => t.startsWith('{"startup"'), 'with the start-up timings');
    await load(page, url, ['--timings', '--frames', '300']);
    report.frames_run = { startup: JSON.parse(await startupLine).startup, frames: JSON.parse(await framesLine).frames };

    // 4. Seeded rolls through the same command as on the desktop.
    report.rolls = {};
    for (const [kind, rollArgs] of Object.entries(rolls)) {
      const rollStart = page.console.length;
      const rollCode = await load(page, url, rollArgs);
      check(rollCode === 0, `roll ${rollArgs.slice(1).join(' ')} in the browser (exit ${rollCode})`);
      report.rolls[kind] = page.console.slice(rollStart).filter((l) => l.startsWith('{'));
    }

    // The consent region check's HTTP GET through the browser's fetch (from its worker thread):
    // the settings name an endpoint on this server; the log tells what came back.
    const endpoint = `http://127.0.0.1:${server.address().port}/manifest.webmanifest`;
    const gotLine = page.waitForLine((t) => t.includes('Consent region check:') && t.includes(endpoint),
      'from the consent region check');
    await load(page, url, ['drive', '/drive/wait.drive', '--screen', kScreen, '--verbose'],
      { '/drive/wait.drive': 'wait 0.5\n', '/data/config/tumbo/tumbo.toml': `[ads]\nconsent_endpoint = "${endpoint}"\n` });
    const logged = await gotLine;
    const manifestBytes = fs.statSync(path.join(site, 'manifest.webmanifest')).size;
    check(logged.includes(`${manifestBytes} bytes from`), `the HTTP GET runs on fetch (${logged.trim().slice(0, 160)})`);
    await page.evaluate(`FS.unlink('/data/config/tumbo/tumbo.toml')`);

    // 5. Installable, and it starts with no network once visited: the server goes away and the
    // service worker serves the app from its cache.
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
      'installable (manifest, icons, service worker)' + (installabilityErrors.length ? ': ' + JSON.stringify(installabilityErrors) : ''));
    await page.evaluate('navigator.serviceWorker.ready.then(() => caches.open("tumbo-v1")).then((c) => c.keys()).then((k) => k.length)');
    server.close();
    server.closeAllConnections();
    const offlineCode = await load(page, url, ['roll', '--dice', '1', '--count', '1', '--seed', '3']);
    check(offlineCode === 0, `starts with the server gone (exit ${offlineCode})`);

    // 6. A plain static host (no isolation headers): the service worker adds them, the page
    // reloads itself once under it, and the app runs.
    const plain = await startServer(site, '127.0.0.1', 0, { isolation: false });
    try {
      const plainPage = await openPage(browser);
      const plainCode = await load(plainPage, `http://127.0.0.1:${plain.address().port}/tumbo.html`,
        ['roll', '--dice', '1', '--count', '1', '--seed', '3']);
      check(plainCode === 0 && await plainPage.evaluate('window.crossOriginIsolated'),
        `runs from a host without the isolation headers (exit ${plainCode})`);
    } finally {
      plain.close();
      plain.closeAllConnections();
    }
  } finally {
    await browser.close();
    server.close();
  }
  if (reportFile) fs.writeFileSync(reportFile, JSON.stringify(report, null, 2));
  if (failures) {
    console.log(`${failures} check(s) failed`);
    process.exit(1);
  }
}

main().catch((e) => {
  console.error('web test: ' + (e.stack || e));
  process.exit(1);
});
