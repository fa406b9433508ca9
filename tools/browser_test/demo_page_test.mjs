// End-to-end test of the demo page: starts the launcher with the service,
// drives the page in headless chromium through a person's main steps, and
// checks the event log and the view area after each one.  Also checks that
// a page from another origin cannot open the WebSocket.  Every wait is
// bounded; a failure names the step.
import { spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';

import { CHROMIUM, STEP_MS, chromium, freePort, root, sleep } from './harness.mjs';
import { chooseDisplaySetting, expectServiceAway, expectServiceBack } from './service_loss_checks.mjs';
import { expectFocusOn } from './focus_checks.mjs';

const TOTAL_MS = 85000;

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

// Waits until the service answers HTTP on its port.
async function waitForService(port, launcher) {
  const deadline = Date.now() + STEP_MS;
  while (Date.now() < deadline) {
    if (launcher.exitCode !== null) throw new Error(`the launcher exited with ${launcher.exitCode}`);
    try {
      const response = await fetch(`http://127.0.0.1:${port}/`);
      if (response.ok) return;
    } catch {
      // not listening yet
    }
    await sleep(100);
  }
  throw new Error(`the service did not answer on port ${port}`);
}

// A page on another origin that tries to open the service's WebSocket and
// reports what happened in its title.
function startForeignPage(port, servicePort) {
  const html = `<!doctype html><title>pending</title><script>
    const socket = new WebSocket('ws://127.0.0.1:${servicePort}/plugin');
    socket.onopen = () => { document.title = 'opened'; };
    socket.onclose = () => { if (document.title !== 'opened') document.title = 'refused'; };
  </script>`;
  const server = createServer((request, response) => {
    response.writeHead(200, { 'content-type': 'text/html' });
    response.end(html);
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

async function main() {
  const [launcherProgram, ...launcherArgs] = launcherCommand();
  const screenshot = option('screenshot', path.join(root, 'build/browser-test/final.png'));
  mkdirSync(path.dirname(screenshot), { recursive: true });
  const work = mkdtempSync(path.join(tmpdir(), 'browser-test-'));
  const port = await freePort();
  mkdirSync(path.join(work, 'run'), { recursive: true, mode: 0o700 });
  const startLauncher = () => spawn(launcherProgram, [...launcherArgs, String(port)], {
    env: {
      ...process.env,
      XDG_RUNTIME_DIR: path.join(work, 'run'),
      FERROWYN_DATA_DIR: path.join(work, 'data'),
      FERROWYN_DOWNLOAD_MS: '1200',
      FERROWYN_WEB_DIR: path.join(root, 'tools/web'),
    },
    stdio: ['ignore', 'inherit', 'inherit'],
  });
  const stopLauncher = async (running) => {
    running.kill('SIGTERM');
    await Promise.race([new Promise((resolve) => running.once('exit', resolve)), sleep(5000)]);
    if (running.exitCode === null && running.signalCode === null) running.kill('SIGKILL');
  };
  let launcher = startLauncher();
  const shots = path.dirname(screenshot);
  const shoot = (name) => page.screenshot({ path: path.join(shots, `${name}.png`), fullPage: true });
  let context = null;
  let foreign = null;
  let page = null;
  const pageErrors = [];
  let current = 'start';

  const step = async (name, body) => {
    current = name;
    const started = Date.now();
    await body();
    if (pageErrors.length > 0) throw new Error(`the page reported errors: ${pageErrors.join('; ')}`);
    console.log(`ok - ${name} (${Date.now() - started} ms)`);
  };
  const timer = setTimeout(() => {
    console.error(`FAILED at step "${current}": the whole test took longer than ${TOTAL_MS} ms`);
    process.exit(1);
  }, TOTAL_MS);

  try {
    await step('the launcher starts the service', () => waitForService(port, launcher));
    context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
      executablePath: CHROMIUM,
      headless: true,
      args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run'],
      viewport: { width: 1500, height: 1050 },
      acceptDownloads: false,
    });
    context.setDefaultTimeout(STEP_MS);
    page = context.pages()[0] || (await context.newPage());
    page.on('pageerror', (error) => pageErrors.push(error.message));
    page.on('console', (message) => {
      if (message.type() === 'error') pageErrors.push(message.text());
    });

    // Helpers over the page.
    const status = (name) => page.locator(`[data-status="${name}"]`);
    const expectStatus = async (name, pattern) => {
      await page.waitForFunction(([n, source]) => {
        const node = document.querySelector(`[data-status="${n}"]`);
        return node && node.classList.contains('ok') && new RegExp(source).test(node.textContent);
      }, [name, pattern.source], { timeout: STEP_MS }).catch(async () => {
        throw new Error(`the status of ${name} reads "${await status(name).textContent()}", expected ${pattern}`);
      });
    };
    // An event by name, or a "message" event whose text holds `inner`.
    const expectEvent = async (name, inner) => {
      const entries = page.locator(`[data-event-log] li[data-event="${name}"]`);
      await (inner ? entries.filter({ hasText: inner }) : entries).first().waitFor()
        .catch(() => { throw new Error(`no "${name}"${inner ? ` with ${inner}` : ''} in the event log`); });
    };
    const click = (action) => page.locator(`[data-action="${action}"]`).click();
    const currentWindow = () => page.locator('.window.current');
    // Drags across the current view from and to fractions of its size.
    const drag = async ([x1, y1], [x2, y2]) => {
      const box = await currentWindow().boundingBox();
      await page.mouse.move(box.x + box.width * x1, box.y + box.height * y1);
      await page.mouse.down();
      await page.mouse.move(box.x + box.width * x2, box.y + box.height * y2, { steps: 5 });
      await page.mouse.up();
    };

    await step('a page from another origin is refused', async () => {
      const foreignPort = await freePort();
      foreign = await startForeignPage(foreignPort, port);
      const other = await context.newPage();
      await other.goto(`http://127.0.0.1:${foreignPort}/`);
      await other.waitForFunction(() => document.title !== 'pending', null, { timeout: STEP_MS });
      const title = await other.title();
      await other.close();
      if (title !== 'refused') throw new Error(`the foreign page's WebSocket was ${title}`);
    });

    // Clicks at fractions of the current view's size.
    const clickAt = async ([x, y], options = {}) => {
      const box = await currentWindow().boundingBox();
      await page.mouse.click(box.x + box.width * x, box.y + box.height * y, options);
    };
    // A status that has settled on an answer from the plug-in, right or wrong:
    // the call reached the plug-in through the control.
    const expectAnswered = async (name) => {
      await page.waitForFunction((n) => {
        const node = document.querySelector(`[data-status="${n}"]`);
        return node && node.textContent !== '' && !node.textContent.endsWith('…');
      }, name, { timeout: STEP_MS });
      const text = await status(name).textContent();
      if (/do not fit|does not publish|failed inside|no answer|open the session|failed:/.test(text)) {
        throw new Error(`the control for ${name} did not reach the plug-in: "${text}"`);
      }
    };

    await step('the page opens and connects', async () => {
      await page.goto(`http://127.0.0.1:${port}/`);
      await page.locator('#connection-state[data-state="connected"]').waitFor();
    });

    await step('Enter in the password field logs in', async () => {
      await page.locator('input[name="password"]').press('Enter');
      await expectStatus('LoginDeviceEx', /^logged in$/);
      await page.locator('[data-logged-in="true"]').waitFor();
      const methods = await page.locator('[data-console-method] option').count();
      if (methods < 20) throw new Error(`the call console lists ${methods} methods`);
    });

    await step('connect live video', async () => {
      await click('connect-video');
      await expectStatus('connect-video', /playing/);
      await expectEvent('StateChanged');
      await page.locator('.window.current.playing[data-view="0"] canvas[data-picture]').waitFor()
        .catch(() => { throw new Error('view 1 does not draw its picture'); });
    });

    await step('split into 4, pick view 2 with the keyboard and start live video there', async () => {
      await click('split-4');
      await expectStatus('SetVideoWndNum', /split into 4/);
      await page.locator('[data-action="split-4"][aria-pressed="true"]').waitFor();
      await page.locator('[data-view="1"]').focus();
      await page.keyboard.press('Enter');
      await page.locator('.window.current[data-view="1"]').waitFor()
        .catch(() => { throw new Error('Enter on view 2 did not make it current'); });
      await page.locator('[data-action="connect-video"]').press('Enter');
      await expectStatus('connect-video', /playing on view 2/);
      await expectFocusOn(page, '[data-action="connect-video"]', 'Connect live video');
      await page.locator('.window.playing[data-view="1"]').waitFor()
        .catch(() => { throw new Error('view 2 shows no video after live video was connected'); });
      if (!(await page.locator('[data-view="0"].playing').count())) throw new Error('view 1 lost its player');
    });

    await step('a snapshot and its thumbnail', async () => {
      await click('snapshot');
      await expectStatus('snapshot', /picture saved/);
      await expectEvent('message', 'CatchPicture');
      await page.waitForFunction(() => {
        const image = document.querySelector('[data-thumbnail]');
        return image && image.complete && image.naturalWidth > 0;
      }, null, { timeout: STEP_MS }).catch(() => { throw new Error('the thumbnail did not load'); });
    });

    await step('record on shows the indicator', async () => {
      await click('record-on');
      await expectStatus('record', /record on/);
      await page.locator('.window[data-view="1"] [data-indicator="recording"]').waitFor();
      await click('record-off');
      await expectStatus('record', /record off/);
    });

    await step('download by time to 100 %', async () => {
      await click('download-time');
      await expectStatus('download-time', /download started/);
      await page.locator('progress[data-progress="100"]').waitFor({ timeout: STEP_MS })
        .catch(async () => {
          const now = await page.locator('progress').getAttribute('data-progress');
          throw new Error(`the progress bar stopped at ${now}`);
        });
      await expectStatus('GetPlaybackMsg', /download finished/);
    });

    await step('an end before the begin is refused before any call', async () => {
      const end = page.locator('[data-panel="Playback"] input[name="endTime"]');
      const before = await end.inputValue();
      await end.fill(before.replace(/[T ]08:05/, ' 07:05'));
      await click('download-time');
      await page.waitForFunction(() => /end must come after/.test(document.querySelector('[data-status="download-time"]').textContent));
      await end.fill(before);
    });

    await step('stop a running download from the list', async () => {
      await click('download-file');
      await expectStatus('download-file', /download started/);
      const offered = await page.locator('[data-running-downloads] option').first().textContent();
      if (!/by file/.test(offered)) throw new Error(`Stop download offers "${offered}"`);
      await click('stop-download');
      await expectStatus('stop-download', /stopped/);
    });

    await step('draw a rectangle shape', async () => {
      await click('analysis-on');
      await expectStatus('EnableVideoAnalyseModule', /enabled/);
      await page.locator('[data-tool="rect"]').click();
      await drag([0.2, 0.25], [0.6, 0.7]);
      await expectStatus('CreateMainVideoAnalyseShape', /shape #\d+ created/);
      await expectEvent('VideoAnalyzeConfig');
      await page.locator('.window.current [data-shape-type="Rect"] rect').waitFor()
        .catch(() => { throw new Error('the current view does not draw the rectangle'); });
      await page.locator('[data-action="read-back"]').click();
      await expectStatus('shape', /configuration read/);
      const config = JSON.parse(await page.locator('[data-config]').textContent());
      if (!Array.isArray(config.Rect)) throw new Error(`the read-back has no "Rect": ${JSON.stringify(config)}`);
    });

    await step('a polygon drawn with the mouse becomes a shape', async () => {
      await page.locator('[data-tool="polygon"]').click();
      await clickAt([0.7, 0.2]);
      await clickAt([0.9, 0.3]);
      await clickAt([0.8, 0.5]);
      await clickAt([0.8, 0.5], { clickCount: 2 });
      await expectStatus('CreateMainVideoAnalyseShape', /shape #\d+ created/);
      await page.locator('.window.current [data-shape-type="Polygon"] polygon').waitFor()
        .catch(() => { throw new Error('the polygon did not become a shape'); });
    });

    await step('a shape is selected by clicking it', async () => {
      await page.locator('[data-tool="none"]').click();
      const edge = page.locator('.window.current [data-shape-type="Rect"] rect');
      const box = await edge.boundingBox();
      await page.mouse.click(box.x + 2, box.y + box.height / 2);
      await expectStatus('shape', /shape #\d+ selected/);
      await page.locator('.window.current .shape.selected').waitFor();
    });

    await step('drag a clip region and clear it', async () => {
      await page.locator('[data-tool="clip"]').click();
      await drag([0.55, 0.1], [0.9, 0.45]);
      await expectStatus('RegionClip', /clip region set/);
      await page.locator('.window.current [data-clip]').waitFor()
        .catch(() => { throw new Error('the current view does not draw the clip region'); });
      await page.locator('[data-tool="none"]').click();
      await shoot('shapes-and-clip');
      await click('clear-clip');
      await expectStatus('RegionClip', /cleared/);
      await page.waitForFunction(() => !document.querySelector('[data-clip]'), null, { timeout: STEP_MS })
        .catch(() => { throw new Error('the clip region is still drawn'); });
    });

    await step('every capability through its own control', async () => {
      await page.locator('details').evaluateAll((nodes) => nodes.forEach((node) => { node.open = true; }));
      const forms = ['window-tool', 'talk-format', 'catch-picture', 'played-time', 'func-support', 'jpeg-join', 'lens-info',
        'crowd-map', 'rule-state', 'face-pictures', 'mouse-draw', 'CreateAIHeatMap', 'CreateAiHeatMap',
        'set-filter', 'set-filename', 'ShowOpen', 'ShowSave', 'ShowFileBrowse', 'write-file', 'get-config-path',
        'set-config-path', 'config-export', 'config-import', 'translate', 'set-config',
        'add-sub-shape', 'shape-name', 'shape-direction', 'shape-points', 'shape-enable', 'shape-redraw',
        'shape-adjust-box', 'shape-current', 'selected-shape', 'container-tip', 'download-file-ex'];
      for (const name of forms) {
        await click(name);
        await expectAnswered(name);
      }
      await expectEvent('FileDialogInfo');
    });

    await step('the accessibility tree names every control', async () => {
      const cdp = await context.newCDPSession(page);
      const { nodes } = await cdp.send('Accessibility.getFullAXTree');
      const controls = new Set(['button', 'textbox', 'combobox', 'checkbox', 'slider', 'spinbutton', 'listbox',
        'progressbar', 'link', 'radio', 'ListBox', 'image']);
      const unnamed = nodes.filter((node) => !node.ignored && controls.has(node.role?.value) && !(node.name?.value || '').trim())
        .map((node) => node.role.value);
      if (unnamed.length) throw new Error(`controls without a name: ${unnamed.join(', ')}`);
      const named = nodes.filter((node) => !node.ignored).map((node) => node.name?.value);
      for (const name of ['Record on', 'Split into 4', 'Download progress', 'Shape colour', 'Method to call']) {
        if (!named.includes(name)) throw new Error(`no control is named "${name}"`);
      }
      await cdp.detach();
    });

    await step('full screen and Esc', async () => {
      await click('fullscreen');
      await page.locator('#view-area.fullscreen').waitFor();
      await expectFocusOn(page, '#view-area .window.current', 'the current view in full screen');
      await shoot('fullscreen');
      await page.keyboard.press('Escape');
      await page.waitForFunction(() => !document.querySelector('#view-area.fullscreen'), null, { timeout: STEP_MS })
        .catch(() => { throw new Error('Esc did not leave full screen'); });
      await expectFocusOn(page, '[data-action="fullscreen"]', 'the Full screen button');
    });

    await step('800 x 600: nothing cut off sideways', async () => {
      await page.setViewportSize({ width: 800, height: 600 });
      await sleep(200);
      const width = await page.evaluate(() => document.documentElement.scrollWidth);
      if (width > 800) throw new Error(`the page is ${width} px wide at 800 x 600`);
      await shoot('small-800x600');
    });

    await step('1920 x 1080: the playback controls in view', async () => {
      await page.setViewportSize({ width: 1920, height: 1080 });
      await sleep(200);
      await page.evaluate(() => window.scrollTo(0, 0));
      const box = await page.locator('[data-action="download-time"]').boundingBox();
      if (!box || box.y + box.height > 1080) throw new Error(`"Download by time" is at y ${box && box.y}, below the fold`);
      await shoot('large-1920x1080');
    });

    await step('the service stops and comes back on the same port; the page recovers', async () => {
      await chooseDisplaySetting(page);
      await stopLauncher(launcher);
      await page.waitForFunction(() => ['stopped', 'reconnecting'].includes(document.querySelector('#connection-state').dataset.state),
        null, { timeout: STEP_MS }).catch(() => { throw new Error('the page does not show the service as stopped'); });
      const said = await page.locator('#connection-state').textContent();
      if (!/stopped/.test(said)) throw new Error(`the connection state reads "${said}"`);
      await shoot('service-stopped');
      await expectServiceAway(page);
      launcher = startLauncher();
      await waitForService(port, launcher);
      await page.locator('#connection-state[data-state="connected"]').waitFor({ timeout: STEP_MS })
        .catch(() => { throw new Error('the page did not reconnect'); });
      await page.locator('[data-logged-in="true"]').waitFor({ timeout: STEP_MS })
        .catch(() => { throw new Error('the page did not log in again'); });
      await expectStatus('LoginDeviceEx', /^logged in$/);
      await expectServiceBack(page);
      await shoot('service-back');
      // While the service was away the browser logged each refused attempt.
      const others = pageErrors.filter((text) => !/ERR_CONNECTION_REFUSED/.test(text));
      pageErrors.splice(0, pageErrors.length, ...others);
    });

    current = 'save the screenshot';
    await page.screenshot({ path: screenshot, fullPage: true });
    console.log(`screenshot: ${screenshot}`);
  } catch (error) {
    console.error(`FAILED at step "${current}": ${error.message}`);
    if (page) {
      const failed = screenshot.replace(/\.png$/, '-failed.png');
      await page.screenshot({ path: failed, fullPage: true }).catch(() => {});
      console.error(`screenshot of the failure: ${failed}`);
    }
    process.exitCode = 1;
  } finally {
    clearTimeout(timer);
    if (context) await context.close().catch(() => {});
    if (foreign) foreign.close();
    await stopLauncher(launcher);
    rmSync(work, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
