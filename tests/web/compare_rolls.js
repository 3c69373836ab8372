#!/usr/bin/env node
// Compares the browser's seeded rolls (web_test.js's report) with the desktop build's output of the
// same commands: faces before and after rigging, totals and step counts roll by roll; and checks
// the rigged rolls followed their rule in the browser. Prints the pre-simulation times of both.
//   compare_rolls.js REPORT.json DESKTOP-FREE.jsonl DESKTOP-RIGGED.jsonl
'use strict';
const fs = require('fs');

const [reportFile, freeFile, riggedFile] = process.argv.slice(2);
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
  if (same !== bRolls.length) { console.log(`FAIL ${kind}: seeded rolls differ from the desktop build`); failures++; }
}
console.log(JSON.stringify({ rolls: summary, sizes: report.sizes, startup_ms: report.startup && report.startup.total_ms,
                             rolling_frames: report.rolling_frames }));
process.exit(failures ? 1 : 0);
