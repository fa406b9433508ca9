// The hostile-page test's steps.  Each gets the test's context `t`: the
// launcher, the probe server's port, the page, and `t.expect(what, got,
// wanted)`, which logs each outcome and counts the wrong ones, so that one
// run lists every attempt that was let through.
import { createServer } from 'node:http';
import path from 'node:path';

import { openBrowser, step } from './harness.mjs';

// Names the browser resolves to 127.0.0.1, as a rebinding attacker's would.
export const REBIND = 'rebind.test';

// Tries each WebSocket address in `targets` from the page it runs in, and
// gives "opened" or "refused" for each.  Run by page.evaluate, as a script
// of the page's origin would run; the service's own page allows no inline
// script, so it is not written into the page.
const probeSockets = (targets) =>
  Promise.all(
    targets.map(
      (url) =>
        new Promise((resolve) => {
          let socket;
          try {
            socket = new WebSocket(url);
          } catch (error) {
            resolve([url, 'refused']);
            return;
          }
          socket.onopen = () => {
            socket.close();
            resolve([url, 'opened']);
          };
          socket.onerror = () => resolve([url, 'refused']);
        }),
    ),
  ).then((pairs) => Object.fromEntries(pairs));

const PROBE = '<!doctype html><title>probe</title>';

function startProbeServer(port) {
  const server = createServer((request, response) => {
    response.writeHead(200, { 'content-type': 'text/html' });
    response.end(PROBE);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

// The service's socket under each name a page might use for it.
const socketTargets = (port) => [
  `ws://127.0.0.1:${port}/plugin`,
  `ws://localhost:${port}/plugin`,
  `ws://${REBIND}:${port}/plugin`,
];

async function probeFrom(t, origin) {
  await t.page.goto(`${origin}/`);
  return t.page.evaluate(probeSockets, socketTargets(t.port));
}

export const serviceStarts = step('the launcher starts the service', async (t) => {
  t.launcher.start();
  await t.launcher.waitUntilServing();
});

export const browserOpens = step('the probe server and the browser start', async (t) => {
  t.servers.push(await startProbeServer(t.probePort));
  t.context = await openBrowser(path.join(t.work, 'profile'), {
    args: [`--host-resolver-rules=MAP ${REBIND} 127.0.0.1`],
  });
  t.page = t.context.pages()[0] || (await t.context.newPage());
});

// Another origin on loopback, and the same server under the rebinding name.
export const otherOriginsRefused = step('pages of other origins cannot open the socket', async (t) => {
  for (const origin of [
    `http://127.0.0.1:${t.probePort}`,
    `http://localhost:${t.probePort}`,
    `http://${REBIND}:${t.probePort}`,
  ]) {
    const outcomes = await probeFrom(t, origin);
    for (const target of socketTargets(t.port)) t.expect(`${target} from ${origin}`, outcomes[target], 'refused');
  }
});

export const reboundPageNotServed = step("the service's page under the rebinding name is not served", async (t) => {
  const rebound = await t.page.goto(`http://${REBIND}:${t.port}/`);
  t.expect(`the page at http://${REBIND}:${t.port}/`, rebound.status(), 403);
});

export const ownPageOpensSocket = step('its own page opens the socket on 127.0.0.1 and nowhere else', async (t) => {
  const [loopback, , rebind] = socketTargets(t.port);
  const own = await probeFrom(t, `http://127.0.0.1:${t.port}`);
  t.expect(`${loopback} from its own page`, own[loopback], 'opened');
  t.expect(`${rebind} from its own page`, own[rebind], 'refused');
});
