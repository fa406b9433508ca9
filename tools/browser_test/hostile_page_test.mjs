// Hostile pages in headless chromium: pages served by a second local server
// (another origin), and pages reached under a name that resolves to the
// loopback address (DNS rebinding), try to open the service's WebSocket or
// to load its own page (hostile_page_steps.mjs).  Every attempt must be
// refused; the service's own page opening its socket shows that the test
// can see an opened socket.
import { mkdtempSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { Launcher, freePort, runSteps } from './harness.mjs';
import * as steps from './hostile_page_steps.mjs';

const TOTAL_MS = 60000;

async function testContext() {
  const launcherPath = process.argv[process.argv.indexOf('--launcher') + 1];
  const work = mkdtempSync(path.join(tmpdir(), 'hostile-page-test-'));
  mkdirSync(path.join(work, 'run'), { recursive: true, mode: 0o700 });
  const port = await freePort();
  const t = {
    work,
    port,
    probePort: await freePort(),
    launcher: new Launcher([launcherPath], port, {
      XDG_RUNTIME_DIR: path.join(work, 'run'),
      FERROWYN_DATA_DIR: path.join(work, 'data'),
    }),
    servers: [],
    context: null,
    page: null,
    failures: [],
    expect(what, got, wanted) {
      console.log(`${got === wanted ? 'ok' : 'FAILED'} - ${what}: ${got}`);
      if (got !== wanted) t.failures.push(what);
    },
  };
  return t;
}

async function main() {
  const t = await testContext();
  const passed = await runSteps(
    t,
    [
      steps.serviceStarts,
      steps.browserOpens,
      steps.otherOriginsRefused,
      steps.reboundPageNotServed,
      steps.ownPageOpensSocket,
    ],
    TOTAL_MS,
  );
  process.exit(passed && t.failures.length === 0 ? 0 : 1);
}

main();
