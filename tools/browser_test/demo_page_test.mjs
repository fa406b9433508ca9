// End-to-end test of the demo page: starts the launcher with the service,
// drives the page in headless chromium through a person's main steps
// (demo_page_steps.mjs), and checks the event log and the view area after
// each one.  Also checks that a page from another origin cannot open the
// WebSocket.  Every wait is bounded; a failure names the step.
import { mkdtempSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Launcher, freePort, root, runSteps } from './harness.mjs';
import * as steps from './demo_page_steps.mjs';
import * as axe from './accessibility_checks.mjs';
import * as layout from './layout_steps.mjs';

const TOTAL_MS = 100000;

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  if (at >= 0 && at + 1 < process.argv.length) return process.argv[at + 1];
  if (fallback === undefined) throw new Error(`missing --${name}`);
  return fallback;
}

// The command that starts the launcher, the port appended: --launcher, else
// $BROWSER_TEST_LAUNCHER, else the native build's launcher.  Words separated
// by spaces, so that it may name a runner and its program, e.g. the 32-bit
// build's wine runner and Wharfgate.exe.
function launcherCommand() {
  const command = option('launcher', process.env.BROWSER_TEST_LAUNCHER || path.join(root, 'build/bin/Wharfgate'));
  return command.split(/\s+/).filter((word) => word !== '');
}

// What every step shares: a temporary runtime and data folder, the launcher
// on a free port, and, once opened, the browser and the page.
async function testContext() {
  const screenshot = option('screenshot', path.join(root, 'build/browser-test/final.png'));
  mkdirSync(path.dirname(screenshot), { recursive: true });
  const work = mkdtempSync(path.join(tmpdir(), 'browser-test-'));
  mkdirSync(path.join(work, 'run'), { recursive: true, mode: 0o700 });
  const port = await freePort();
  const t = {
    work,
    port,
    screenshot,
    launcher: new Launcher(launcherCommand(), port, {
      XDG_RUNTIME_DIR: path.join(work, 'run'),
      FERROWYN_DATA_DIR: path.join(work, 'data'),
      FERROWYN_DOWNLOAD_MS: '1200',
      FERROWYN_WEB_DIR: path.join(root, 'tools/web'),
    }),
    context: null,
    page: null,
    servers: [],
    pageErrors: [],
    shoot: (name) => t.page.screenshot({ path: path.join(path.dirname(screenshot), `${name}.png`), fullPage: true }),
    afterStep() {
      if (t.pageErrors.length > 0) throw new Error(`the page reported errors: ${t.pageErrors.join('; ')}`);
    },
    async onFailure() {
      if (!t.page) return;
      const failed = screenshot.replace(/\.png$/, '-failed.png');
      await t.page.screenshot({ path: failed, fullPage: true });
      console.error(`screenshot of the failure: ${failed}`);
    },
  };
  return t;
}

async function main() {
  const passed = await runSteps(
    await testContext(),
    [
      steps.serviceStarts,
      steps.browserOpens,
      steps.foreignPageRefused,
      steps.pageConnects,
      axe.fresh,
      axe.skipLink,
      steps.enterLogsIn,
      steps.textsFollowTheState,
      steps.liveVideo,
      steps.splitAndPickByKeyboard,
      axe.liveOnFourViews,
      steps.snapshotAndThumbnail,
      steps.recordIndicator,
      steps.downloadByTime,
      steps.filesView,
      steps.endBeforeBeginRefused,
      steps.stopRunningDownload,
      steps.drawRectangle,
      steps.drawPolygon,
      axe.shapesDrawn,
      steps.selectShapeByClick,
      steps.clipRegion,
      steps.drawByKeyboard,
      steps.everyCapability,
      steps.everyControlNamed,
      steps.readerWords,
      steps.wordsAndFocusRing,
      steps.fullScreenAndEsc,
      layout.smallWindow,
      layout.phoneWindow,
      layout.largeWindow,
      layout.laptopWindow,
      steps.serviceStopsAndReturns,
      steps.finalScreenshot,
    ],
    TOTAL_MS,
  );
  if (!passed) process.exitCode = 1;
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
