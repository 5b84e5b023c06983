// SPDX-License-Identifier: MIT
// What every browser test file does around its steps: counts them, copies the
// built page where a test changes it, and ends the run whatever happened.
import { cpSync, mkdtempSync, rmSync, readdirSync, utimesSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { report } from './driver.mjs';

// Steps in the one browser profile of the run, counted; with stopAtFailure a
// failed step ends the run (what follows needs it).
export function plainSteps({stopAtFailure = false} = {}) {
  const steps = {failures: 0};
  steps.step = async (name, body) => {
    try {
      await body();
      report(name);
    } catch (e) {
      steps.failures++;
      report(name, e);
      if (stopAtFailure) throw e;
    }
  };
  return steps;
}

// A copy of the built page in root, in a folder of its own added to folders
// (which stopAll removes). Dated an hour back, so that a file written by the
// test is newer for the server's If-Modified-Since (whole seconds) than the copy.
export function copyPage(root, folders) {
  const folder = mkdtempSync(path.join(tmpdir(), 'capitolium-page-'));
  folders.push(folder);
  cpSync(root, folder, {recursive: true});
  const past = new Date(Date.now() - 3600 * 1000);
  for (const name of readdirSync(folder)) utimesSync(path.join(folder, name), past, past);
  return folder;
}

// A run that stopped before its steps were done, counted as a failure.
export function couldNotRun(steps, tests, error) {
  steps.failures++;
  console.log(`not ok - the ${tests} tests could not run\n    ${error && error.stack || error}`);
}

// The end of a run, whatever happened: the browser and the server stopped,
// the run's folders removed, then its watchdog called off.
export async function stopAll({browser, server, folders = [], watchdog}) {
  await browser.stop();
  server.stop();
  for (const folder of folders) rmSync(folder, {recursive: true, force: true});
  clearTimeout(watchdog);
}

// The run's last line and its exit status.
export function endRun(steps, tests) {
  console.log(steps.failures === 0 ? `all ${tests} tests passed` : `${steps.failures} ${tests} test(s) failed`);
  process.exit(steps.failures === 0 ? 0 : 1);
}
