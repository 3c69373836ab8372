#!/usr/bin/env node
// Compares the browser's seeded rolls (web_test.js's report) with the desktop build's output of the
// same commands: faces before and after rigging, totals and step counts roll by roll. The two
// builds' physics round differently (Debian's Bullet takes SSE paths on the desktop, the browser's
// is scalar; the C libraries' sin and acos differ in the last bit), and a throw is chaotic, so the
// count of equal rolls is reported, not required. Required in the browser: every rigged roll
// follows its rule, and the dice are fair (600 faces of a seeded run, chi-square). Prints the
// pre-simulation times of both builds.
//   compare_rolls.js REPORT.json DESKTOP-FREE.jsonl DESKTOP-RIGGED.jsonl
'use strict';
const fs = require('fs');

const [reportFile, freeFile, riggedFile, timingsFile] = process.argv.slice(2);
const report = JSON.parse(fs.readFileSync(reportFile, 'utf8'));
const lines = (text) => text.split('\n').filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
let failures = 0;
const summary = {};
for (const [kind, file] of [['free', freeFile], ['rigged', riggedFile]]) {
  const desktop = lines(fs.readFileSync(file, 'utf8'));
  const browser = (report.rolls[kind] || []).map((l) => JSON.parse(l));
  const dRolls = desktop.filter((r) => !r.summary), bRolls = browser.filter((r) => !r.summary);
  let same = 0;
  const differ = [];
  for (let i = 0; i < Math.max(dRolls.length, bRolls.length); ++i) {
    const d = dRolls[i], b = bRolls[i];
    const key = (r) => r && JSON.stringify([r.natural, r.final, r.total, r.steps]);
    if (key(d) === key(b)) same++;
    else differ.push(`roll ${i}: desktop ${key(d)}, browser ${key(b)}`);
  }
  const held = bRolls.filter((r) => r.held === true).length;
  const dSum = desktop.find((r) => r.summary).summary, bSum = browser.find((r) => r.summary).summary;
  summary[kind] = { rolls: bRolls.length, same_as_desktop: same, browser_held: kind === 'rigged' ? held : null,
    presim_us_median: { desktop: dSum.presim_us_median, browser: bSum.presim_us_median,
                        ratio: +(bSum.presim_us_median / dSum.presim_us_median).toFixed(2) } };
  console.log(`${kind} rolls: ${same} of ${bRolls.length} the same as on the desktop; pre-simulation median ` +
              `${bSum.presim_us_median} us in the browser, ${dSum.presim_us_median} us on the desktop`);
  for (const d of differ.slice(0, 5)) console.log('  ' + d);
  if (bRolls.length !== dRolls.length || bRolls.length === 0) { console.log(`FAIL ${kind}: roll counts differ`); failures++; }
  if (kind === 'rigged' && held !== bRolls.length) { console.log(`FAIL rigged rolls held ${held} of ${bRolls.length}`); failures++; }
}

// Fair dice: the faces of the fair-die run, six faces each expected a sixth of the time. With 5
// degrees of freedom, chi-square above 20.5 has a chance of 0.1 % for fair dice (the run is seeded,
// so it passes or fails the same way every time).
const fair = (report.rolls.fair || []).map((l) => JSON.parse(l)).filter((r) => !r.summary);
const counts = [0, 0, 0, 0, 0, 0];
for (const r of fair) for (const f of r.final) counts[f - 1]++;
const n = counts.reduce((a, b) => a + b, 0);
const chi = counts.reduce((a, c) => a + (c - n / 6) ** 2 / (n / 6), 0);
summary.fair = { faces: n, counts, chi_square: +chi.toFixed(2) };
console.log(`fair dice in the browser: faces 1-6 ${counts.join(', ')} of ${n}, chi-square ${chi.toFixed(2)} (limit 20.5)`);
if (n < 600 || chi > 20.5) { console.log('FAIL the browser\'s dice are not fair'); failures++; }
// Start-up and frame figures side by side (medians of the desktop's runs).
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
if (timingsFile && report.frames_run) {
  const t = lines(fs.readFileSync(timingsFile, 'utf8'));
  const dStart = median(t.filter((l) => l.startup).map((l) => l.startup.total_ms));
  const dFps = median(t.filter((l) => l.frames).map((l) => l.frames.moving_fps));
  const bStart = report.frames_run.startup.total_ms, bFps = report.frames_run.frames.moving_fps;
  summary.startup_ms = { desktop: dStart, browser: bStart, ratio: +(bStart / dStart).toFixed(2) };
  summary.moving_fps = { desktop: dFps, browser: bFps, frame_ms_ratio: +(dFps / bFps).toFixed(2) };
  console.log(`start to first frame: ${bStart} ms in the browser, ${dStart} ms on the desktop (ratio ${summary.startup_ms.ratio}); ` +
              `frames back to back: ${bFps} fps in the browser, ${dFps} fps on the desktop`);
}
console.log(JSON.stringify({ rolls: summary, sizes: report.sizes, startup_ms: report.startup && report.startup.total_ms,
                             rolling_frames: report.rolling_frames }));
process.exit(failures ? 1 : 0);
