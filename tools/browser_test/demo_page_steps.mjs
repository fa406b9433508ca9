// The demo page test's steps, in the order a person takes them.  Each gets
// the test's context `t`: the launcher, the browser context, the page, the
// page helpers and `t.shoot(name)` for a screenshot.
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

import { STEP_MS, freePort, openBrowser, step } from './harness.mjs';
import { expectAccessible } from './accessibility_checks.mjs';
import { expectFocusOn } from './focus_checks.mjs';
import { pageHelpers } from './page_helpers.mjs';
import { chooseDisplaySetting, expectServiceAway, expectServiceBack } from './service_loss_checks.mjs';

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

export const serviceStarts = step('the launcher starts the service', async (t) => {
  t.launcher.start();
  await t.launcher.waitUntilServing();
});

export const browserOpens = step('the browser opens', async (t) => {
  t.context = await openBrowser(path.join(t.work, 'profile'), {
    viewport: { width: 1500, height: 1050 },
    acceptDownloads: false,
  });
  t.page = t.context.pages()[0] || (await t.context.newPage());
  t.page.on('pageerror', (error) => t.pageErrors.push(error.message));
  // The page asks whether a file name is taken with HEAD; its "not found"
  // is the answer, not an error.
  const nameChecks = new Set();
  t.page.on('request', (request) => {
    if (request.method() === 'HEAD') nameChecks.add(request.url());
  });
  t.page.on('console', (message) => {
    if (message.type() !== 'error') return;
    if (/404/.test(message.text()) && nameChecks.has(message.location().url)) return;
    t.pageErrors.push(message.text());
  });
  Object.assign(t, pageHelpers(t.page));
});

export const foreignPageRefused = step('a page from another origin is refused', async (t) => {
  const foreignPort = await freePort();
  t.servers.push(await startForeignPage(foreignPort, t.port));
  const other = await t.context.newPage();
  await other.goto(`http://127.0.0.1:${foreignPort}/`);
  await other.waitForFunction(() => document.title !== 'pending', null, { timeout: STEP_MS });
  const title = await other.title();
  await other.close();
  if (title !== 'refused') throw new Error(`the foreign page's WebSocket was ${title}`);
});

export const pageConnects = step('the page opens and connects', async (t) => {
  await t.page.goto(`http://127.0.0.1:${t.port}/`);
  await t.page.locator('#connection-state[data-state="connected"]').waitFor();
});

export const enterLogsIn = step('Enter in the password field logs in', async (t) => {
  await t.page.locator('input[name="password"]').press('Enter');
  await t.expectStatus('LoginDeviceEx', /^logged in$/);
  await t.page.locator('[data-logged-in="true"]').waitFor();
  const methods = await t.page.locator('[data-console-method] option').count();
  if (methods < 20) throw new Error(`the call console lists ${methods} methods`);
});

// A file an earlier page wrote into the data folder, and the check that it
// was kept as it was.
function earlierFile(t, name) {
  const file = path.join(t.work, 'data', name);
  const text = `earlier ${name}`;
  mkdirSync(path.dirname(file), { recursive: true });
  writeFileSync(file, text);
  return {
    expectKept() {
      if (readFileSync(file, 'utf8') !== text) throw new Error(`${name}, written before, was replaced`);
    },
  };
}

// Keeps every text the element at `selector` takes from now on, in the
// page's window[`name`], as a screen reader would be told them.
async function recordTexts(page, selector, name) {
  await page.evaluate(
    ([selector, name]) => {
      const element = document.querySelector(selector);
      window[name] = [];
      new MutationObserver(() => window[name].push(element.textContent)).observe(element, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    },
    [selector, name],
  );
}

// Waits, bounded, for the device to put `name` in place.
async function expectWritten(t, name) {
  const file = path.join(t.work, 'data', name);
  for (let waited = 0; !existsSync(file); waited += 100) {
    if (waited > 5000) throw new Error(`${name} was not written`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export const textsFollowTheState = step(
  'texts follow the state: nothing plays back yet, and logging out leaves no "logged in"',
  async (t) => {
    await t.click('frame-back');
    await t.expectRefused('frame-back', /nothing is playing on view 1/);
    await t.click('logout');
    await t.page.locator('[data-logged-in="false"]').waitFor();
    const login = await t.status('LoginDeviceEx').textContent();
    if (/logged in/.test(login)) throw new Error(`after logging out, Log in still reads "${login}"`);
    await t.click('login');
    await t.expectStatus('LoginDeviceEx', /^logged in$/);
    await t.page.locator('[data-logged-in="true"]').waitFor();
    const logout = await t.status('host.logout').textContent();
    if (/logged out/.test(logout)) throw new Error(`after logging in again, Log out still reads "${logout}"`);
  },
);

export const liveVideo = step('connect live video', async (t) => {
  await t.click('connect-video');
  await t.expectStatus('connect-video', /playing/);
  await t.expectEvent('StateChanged');
  await t.expectShown(
    '.window.current.playing[data-view="0"] canvas[data-picture]',
    'view 1 does not draw its picture',
  );
});

// The views are one Tab stop with the arrow keys between them, and the
// live panel names the current view and picks another: live video on view
// 2 takes a few keys.
export const splitAndPickByKeyboard = step(
  'split into 4; the views are one Tab stop with arrow keys, the live panel picks the view to play on',
  async (t) => {
    const { page } = t;
    await t.click('split-4');
    await t.expectStatus('SetVideoWndNum', /split into 4/);
    await page.locator('[data-action="split-4"][aria-pressed="true"]').waitFor();
    await page.locator('#view-panel').focus();
    await page.keyboard.press('Tab');
    await expectFocusOn(page, '.window.current[data-view="0"]', 'the current view, view 1');
    await page.keyboard.press('ArrowDown');
    await expectFocusOn(page, '.window[data-view="2"]', 'view 3, below view 1');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowRight');
    await expectFocusOn(page, '.window[data-view="1"]', 'view 2, right of view 1');
    await page.keyboard.press('Enter');
    await t.expectShown('.window.current[data-view="1"]', 'Enter on view 2 did not make it current');
    await expectFocusOn(page, '.window[data-view="1"]', 'view 2, made current');
    await page.keyboard.press('Tab');
    const next = await page.evaluate(() => document.activeElement.dataset.view);
    if (next !== undefined) throw new Error(`Tab went from view 2 to view ${Number(next) + 1}, not past the views`);

    const picker = page.locator('[data-view-picker]');
    const named = await picker.evaluate((node) => node.selectedOptions[0].textContent);
    if (named !== '2') throw new Error(`the live panel names the current view "${named}"`);
    await picker.focus();
    await page.keyboard.press('ArrowUp');
    await t.expectShown('.window.current[data-view="0"]', 'picking View 1 in the live panel did not make it current');
    await page.keyboard.press('ArrowDown');
    await t.expectShown('.window.current[data-view="1"]', 'picking View 2 in the live panel did not make it current');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await t.expectStatus('connect-video', /playing on view 2/);
    await expectFocusOn(page, '[data-action="connect-video"]', 'Connect live video');
    await t.expectShown('.window.playing[data-view="1"]', 'view 2 shows no video after live video was connected');
    if (!(await page.locator('[data-view="0"].playing').count())) throw new Error('view 1 lost its player');
  },
);

export const snapshotAndThumbnail = step('a snapshot takes a free name, and shows its thumbnail', async (t) => {
  const earlier = earlierFile(t, 'pictures/snapshot-1.jpg');
  await t.click('snapshot');
  await t.expectStatus('snapshot', /^picture saved as pictures\/snapshot-2\.jpg$/);
  earlier.expectKept();
  await t.expectEvent('message', 'CatchPicture');
  await t.expectPage(() => {
    const image = document.querySelector('[data-thumbnail]');
    return image && image.complete && image.naturalWidth > 0;
  }, 'the thumbnail did not load');
});

export const recordIndicator = step(
  'record on shows the indicator; recordings take free names, a typed one that exists is asked about',
  async (t) => {
    const { page } = t;
    const earlier = earlierFile(t, 'recordings/clip.dav');
    await t.click('record');
    await t.expectStatus('record', /^record on: writing recordings\/clip-2\.dav$/);
    await page.locator('.window[data-view="1"] [data-indicator="recording"]').waitFor();
    await t.click('record');
    await t.expectStatus('record', /^record off: saved as recordings\/clip-2\.dav$/);
    await t.expectShown('[data-status="record"] a[href="/data/recordings/clip-2.dav"]', 'record off links no file');
    await expectWritten(t, 'recordings/clip-2.dav');
    earlier.expectKept();

    const typed = earlierFile(t, 'recordings/kept.dav');
    const field = page.locator('input[name="recordPath"]');
    await field.fill('recordings/kept.dav');
    const asked = new Promise((resolve) =>
      page.once('dialog', (dialog) => {
        resolve(dialog.message());
        dialog.dismiss();
      }),
    );
    await t.click('record');
    if (!/kept\.dav exists/.test(await asked)) throw new Error('replacing a typed name was not asked about');
    await t.expectRefused('record', /exists and was kept/);
    typed.expectKept();
    await field.fill('recordings/clip.dav');
  },
);

export const downloadByTime = step('download by time to 100 % under a free name', async (t) => {
  const earlier = earlierFile(t, 'downloads/by-time.dav');
  // Every text the progress line, a live region, takes.
  await recordTexts(t.page, '[data-status="GetPlaybackMsg"]', 'progressSaid');
  await t.click('download-time');
  await t.expectStatus('download-time', /download started: downloads\/by-time-2\.dav/);
  await t.page
    .locator('progress[data-progress="100"]')
    .waitFor({ timeout: STEP_MS })
    .catch(async () => {
      const now = await t.page.locator('progress').getAttribute('data-progress');
      throw new Error(`the progress bar stopped at ${now}`);
    });
  await t.expectStatus('GetPlaybackMsg', /download finished/);
  // The line that said it started says it finished.
  await t.expectStatus('download-time', /^download finished \(downloads\/by-time-2\.dav\)$/);
  const said = await t.page.evaluate(() => window.progressSaid.filter((text) => text !== ''));
  const steps = /^(downloading: (0|25|50|75) %|download finished)$/;
  if (said.length > 5 || !said.every((text) => steps.test(text)) || new Set(said).size !== said.length)
    throw new Error(`the progress was announced as ${said.map((text) => `"${text}"`).join(', ')}`);
  await expectWritten(t, 'downloads/by-time-2.dav');
  earlier.expectKept();
});

// The Files view and the links in the result texts, after a snapshot, a
// recording and a download.
export const filesView = step(
  'the Files view shows pictures as thumbnails and the other files as links, newest first; results link to their files',
  async (t) => {
    const { page } = t;
    for (const [status, file] of [
      ['snapshot', 'pictures/snapshot-2.jpg'],
      ['download-time', 'downloads/by-time-2.dav'],
    ]) {
      await t.expectShown(`[data-status="${status}"] a[href="/data/${file}"]`, `the ${status} result links no ${file}`);
    }
    await t.expectPage(() => {
      const image = document.querySelector('[data-files="pictures"] a[data-file="pictures/snapshot-2.jpg"] img');
      return image && image.complete && image.naturalWidth > 0;
    }, 'the Files view shows no thumbnail of pictures/snapshot-2.jpg');
    await t.expectShown(
      '[data-files="others"] a[data-file="downloads/by-time-2.dav"]',
      'the Files view does not list the download',
    );
    const listed = await page
      .locator('[data-files="others"] a[data-file]')
      .evaluateAll((links) => links.map((link) => link.dataset.file));
    const order = ['downloads/by-time-2.dav', 'recordings/clip-2.dav', 'recordings/clip.dav'].map((file) =>
      listed.indexOf(file),
    );
    if (order.includes(-1) || !(order[0] < order[1] && order[1] < order[2]))
      throw new Error(`the Files view lists ${listed.join(', ')}: not each of them, newest first`);
    const served = await page.evaluate(async () => {
      const link = document.querySelector('[data-files="others"] a[data-file="downloads/by-time-2.dav"]');
      return (await fetch(link.href)).status;
    });
    if (served !== 200) throw new Error(`the download's link answers ${served}`);
  },
);

export const endBeforeBeginRefused = step('an end before the begin is refused before any call', async (t) => {
  const end = t.page.locator('[data-panel="Playback"] input[name="endTime"]');
  const before = await end.inputValue();
  await end.fill(before.replace(/[T ]08:05/, ' 07:05'));
  await t.click('download-time');
  await t.page.waitForFunction(() =>
    /end must come after/.test(document.querySelector('[data-status="download-time"]').textContent),
  );
  await end.fill(before);
});

export const stopRunningDownload = step('stop a running download from the list', async (t) => {
  await t.click('download-file');
  await t.expectStatus('download-file', /download started/);
  const offered = await t.page.locator('[data-running-downloads] option').first().textContent();
  if (!/by file/.test(offered)) throw new Error(`Stop download offers "${offered}"`);
  await t.click('stop-download');
  await t.expectStatus('stop-download', /stopped/);
});

export const drawRectangle = step('the shape tools wait for the module; draw a rectangle shape', async (t) => {
  const { page } = t;
  const rect = page.locator('[data-tool="rect"]');
  await rect.press('Enter');
  await t.expectRefused('CreateMainVideoAnalyseShape', /enable the module first/);
  if ((await rect.getAttribute('aria-pressed')) !== 'false' || (await rect.getAttribute('aria-disabled')) !== 'true')
    throw new Error('with the module off, the rectangle tool could be picked');
  await t.click('analysis-on');
  await t.expectStatus('EnableVideoAnalyseModule', /enabled/);
  await rect.click();
  await page.locator('[data-tool="rect"][aria-pressed="true"]').waitFor();
  await t.drag([0.2, 0.25], [0.6, 0.7]);
  await t.expectStatus('CreateMainVideoAnalyseShape', /shape #\d+ created/);
  await t.expectEvent('VideoAnalyzeConfig');
  await t.expectShown('.window.current [data-shape-type="Rect"] rect', 'the current view does not draw the rectangle');
  await page.locator('[data-action="read-back"]').click();
  await t.expectStatus('shape', /configuration read/);
  const config = JSON.parse(await page.locator('[data-config]').textContent());
  if (!Array.isArray(config.Rect)) throw new Error(`the read-back has no "Rect": ${JSON.stringify(config)}`);
});

export const drawPolygon = step('a polygon drawn with the mouse becomes a shape', async (t) => {
  await t.page.locator('[data-tool="polygon"]').click();
  await t.clickAt([0.7, 0.2]);
  await t.clickAt([0.9, 0.3]);
  await t.clickAt([0.8, 0.5]);
  await t.clickAt([0.8, 0.5], { clickCount: 2 });
  await t.expectStatus('CreateMainVideoAnalyseShape', /shape #\d+ created/);
  await t.expectShown('.window.current [data-shape-type="Polygon"] polygon', 'the polygon did not become a shape');
});

export const selectShapeByClick = step('a shape is selected by clicking it', async (t) => {
  const { page } = t;
  await page.locator('[data-tool="none"]').click();
  const edge = page.locator('.window.current [data-shape-type="Rect"] rect');
  const box = await edge.boundingBox();
  await page.mouse.click(box.x + 2, box.y + box.height / 2);
  await t.expectStatus('shape', /shape #\d+ selected/);
  await page.locator('.window.current .shape.selected').waitFor();
});

export const clipRegion = step('drag a clip region and clear it', async (t) => {
  const { page } = t;
  await page.locator('[data-tool="clip"]').click();
  await t.drag([0.55, 0.1], [0.9, 0.45]);
  await t.expectStatus('RegionClip', /clip region set/);
  await t.expectShown('.window.current [data-clip]', 'the current view does not draw the clip region');
  await page.locator('[data-tool="none"]').click();
  await t.shoot('shapes-and-clip');
  await t.click('clear-clip');
  await t.expectStatus('RegionClip', /cleared/);
  await t.expectPage(() => !document.querySelector('[data-clip]'), 'the clip region is still drawn');
});

// Keys pressed on the focused current view; "Shift+ArrowLeft" and the like.
async function pressAll(page, keys) {
  for (const key of keys) await page.keyboard.press(key);
}

const BIG = (arrow, times = 1) => Array(times).fill(`Shift+Arrow${arrow}`);

// What the keyboard draws, each checked by the figure it leaves on the
// current view (in frame pixels: a big step is 64).
const KEYBOARD_FIGURES = [
  {
    tool: 'rect',
    keys: [...BIG('Left'), ...BIG('Up'), 'Enter', ...BIG('Right', 2), ...BIG('Down'), 'Enter'],
    status: ['CreateMainVideoAnalyseShape', /shape #\d+ created/],
    figure: '[data-shape-type="Rect"] rect[width="128"][height="64"]',
    said: /rectangle drawn/,
  },
  {
    tool: 'polygon',
    keys: ['Enter', ...BIG('Right'), 'Enter', ...BIG('Down'), 'Enter', 'Enter'],
    status: ['CreateMainVideoAnalyseShape', /shape #\d+ created/],
    figure: '[data-shape-type="Polygon"] polygon',
    said: /polygon of 3 points drawn/,
  },
  {
    tool: 'clip',
    keys: ['Enter', ...BIG('Left', 2), ...BIG('Up'), 'Enter'],
    status: ['RegionClip', /clip region set/],
    figure: '[data-clip][width="128"][height="64"]',
    said: /clip region drawn/,
  },
];

export const drawByKeyboard = step(
  'a rectangle, a polygon and a clip region drawn with the cross-hair and Enter; Esc cancels',
  async (t) => {
    const { page } = t;
    const position = page.locator('[data-cursor-position]');
    for (const { tool, keys, status, figure, said } of KEYBOARD_FIGURES) {
      const before = await page.locator(`.window.current ${figure}`).count();
      await page.locator(`[data-tool="${tool}"]`).press('Enter');
      await page.locator(`[data-tool="${tool}"][aria-pressed="true"]`).waitFor();
      await t.currentWindow().focus();
      await t.expectShown('.window.current [data-cursor]', `no cross-hair on the focused view with the ${tool} tool`);
      await page.keyboard.press('ArrowRight');
      if (!/cross-hair at x \d+, y \d+ of 704 by 576/.test(await position.textContent()))
        throw new Error(`after an arrow key the position line reads "${await position.textContent()}"`);
      await pressAll(page, keys);
      await t.expectStatus(...status);
      await t.expectPage(
        ([selector, count]) => document.querySelectorAll(`.window.current ${selector}`).length > count,
        `the ${tool} drawn by keyboard is not on the current view as ${figure}`,
        [figure, before],
      );
      if (!said.test(await position.textContent()))
        throw new Error(`once drawn the position line reads "${await position.textContent()}"`);
    }
    // A line begun and cancelled makes no call.
    await page.locator('[data-tool="line"]').press('Enter');
    await t.currentWindow().focus();
    await pressAll(page, ['Enter', ...BIG('Right'), 'Escape']);
    await t.expectPage(
      () => /line cancelled/.test(document.querySelector('[data-cursor-position]').textContent),
      'Esc did not cancel the line',
    );
    if (await page.locator('.window.current .draft').count()) throw new Error('the cancelled line is still drawn');
    await page.locator('[data-tool="none"]').click();
    await t.click('clear-clip');
    await t.expectStatus('RegionClip', /cleared/);
  },
);

// Relative luminance and contrast of CSS colours "rgb(r, g, b)".
function luminance(colour) {
  const [r, g, b] = colour
    .match(/\d+(\.\d+)?/g)
    .slice(0, 3)
    .map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}
const contrast = (a, b) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
};

// Words a user knows, and a focus ring that shows.
export const wordsAndFocusRing = step(
  'the words of the task outside the console and the log; a focus ring of 3:1 unlike the shape colour',
  async (t) => {
    const { page } = t;
    const text = await page.evaluate(() => {
      const copy = document.querySelector('main').cloneNode(true);
      for (const node of copy.querySelectorAll('#console, [data-panel="Events"], option')) node.remove();
      return copy.textContent;
    });
    const internal = text.match(/web[23]\.0|Open session|player \d|colour b\d|\b[A-Z][a-z]+[A-Z]\w+ failed|"channel"/g);
    if (internal) throw new Error(`the page says ${internal.map((w) => `"${w}"`).join(', ')}`);
    // With the module on, nothing says the shape tools wait for it.
    await page.locator('[data-panel="Analysis"] .badge.on').waitFor();
    if (await page.locator('#shape-tools-note').isVisible())
      throw new Error('with the module on, the page says the shape tools wait for it');

    await page.locator('input[name="password"]').focus();
    await page.keyboard.press('Tab');
    const ring = await page.evaluate(() => {
      const node = document.activeElement;
      const style = getComputedStyle(node);
      const panel = getComputedStyle(node.closest('.panel')).backgroundColor;
      const probe = document.createElement('i');
      probe.style.color = getComputedStyle(document.documentElement).getPropertyValue('--shape-colour');
      document.body.append(probe);
      const shape = getComputedStyle(probe).color;
      probe.style.color = document.querySelector('input[name="colour"]').value;
      const picked = getComputedStyle(probe).color;
      probe.remove();
      return {
        style: style.outlineStyle,
        width: parseFloat(style.outlineWidth),
        colour: style.outlineColor,
        panel,
        shape,
        picked,
      };
    });
    if (ring.style === 'none' || ring.width < 2)
      throw new Error(`the focused control shows no ring: ${JSON.stringify(ring)}`);
    const against = contrast(ring.colour, ring.panel);
    if (against < 3) throw new Error(`the focus ring ${ring.colour} has ${against.toFixed(2)}:1 against ${ring.panel}`);
    for (const other of [ring.shape, ring.picked])
      if (contrast(ring.colour, other) < 1.5)
        throw new Error(`the focus ring ${ring.colour} looks like the shape colour ${other}`);
  },
);

// Every capability's own control, by its data-action.
const CAPABILITY_FORMS = [
  'window-tool',
  'talk-format',
  'catch-picture',
  'played-time',
  'func-support',
  'jpeg-join',
  'lens-info',
  'crowd-map',
  'rule-state',
  'face-pictures',
  'mouse-draw',
  'CreateAIHeatMap',
  'CreateAiHeatMap',
  'set-filter',
  'set-filename',
  'ShowOpen',
  'ShowSave',
  'ShowFileBrowse',
  'write-file',
  'get-config-path',
  'set-config-path',
  'config-export',
  'config-import',
  'translate',
  'set-config',
  'add-sub-shape',
  'shape-name',
  'shape-direction',
  'shape-points',
  'shape-enable',
  'shape-redraw',
  'shape-adjust-box',
  'shape-current',
  'selected-shape',
  'container-tip',
  'download-file-ex',
];

export const everyCapability = step('every capability through its own control', async (t) => {
  await t.page.locator('details').evaluateAll((nodes) =>
    nodes.forEach((node) => {
      node.open = true;
    }),
  );
  for (const name of CAPABILITY_FORMS) {
    await t.click(name);
    await t.expectAnswered(name);
  }
  await t.expectEvent('FileDialogInfo');
  // Paths are shown from the data folder; where it lies stays on the host.
  const text = await t.page.locator('body').innerText();
  const at = text.indexOf(t.work);
  if (at >= 0) throw new Error(`the page shows the host's path: "${text.slice(Math.max(0, at - 60), at + 80)}"`);
});

const CONTROL_ROLES = new Set([
  'button',
  'textbox',
  'combobox',
  'checkbox',
  'slider',
  'spinbutton',
  'listbox',
  'progressbar',
  'link',
  'radio',
  'ListBox',
  'image',
]);

export const everyControlNamed = step('the accessibility tree names every control', async (t) => {
  const cdp = await t.context.newCDPSession(t.page);
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const unnamed = nodes
    .filter((node) => !node.ignored && CONTROL_ROLES.has(node.role?.value) && !(node.name?.value || '').trim())
    .map((node) => node.role.value);
  if (unnamed.length) throw new Error(`controls without a name: ${unnamed.join(', ')}`);
  const named = nodes.filter((node) => !node.ignored).map((node) => node.name?.value);
  for (const name of ['Record', 'Split into 4', 'Download progress', 'Shape colour', 'Method to call']) {
    if (!named.includes(name)) throw new Error(`no control is named "${name}"`);
  }
  await cdp.detach();
});

// What a screen reader says of the page: names in words, without symbols
// or stray spaces; a switch per on/off setting; limits that hold; the event
// log read out as it grows.
export const readerWords = step(
  'a screen reader hears names in words, switches, true limits and new events',
  async (t) => {
    const cdp = await t.context.newCDPSession(t.page);
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    await cdp.detach();
    // The nodes a reader names: text runs and the space between them aside.
    const shown = nodes.filter(
      (node) =>
        !node.ignored &&
        !['StaticText', 'InlineTextBox', 'ListMarker'].includes(node.role?.value) &&
        node.name?.value?.trim(),
    );
    const property = (node, name) => (node.properties || []).find((p) => p.name === name)?.value.value;
    const wrong = [];
    for (const node of shown) {
      const name = node.name?.value || '';
      if (/[▶·]|\s[,.;:]|\s{2}|^\s|\s$/.test(name)) wrong.push(`"${name}" has a symbol or a stray space`);
      const pair = /^(.+) on$/i.exec(name);
      if (
        pair &&
        property(node, 'pressed') !== undefined &&
        shown.some((other) => other.name.value === `${pair[1]} off`)
      )
        wrong.push(`"${pair[1]}" is two pressed buttons, not a switch`);
      if (node.role?.value === 'spinbutton' && property(node, 'valuemax') === 0)
        wrong.push(`the field "${name}" says its maximum is 0`);
    }
    const views = shown.filter((node) => node.role?.value === 'button' && /^View \d/.test(node.name.value));
    const viewName = /^View \d+, (playing channel \d+|no video)(, (recording|talk on))*$/;
    if (views.length !== 4 || !views.every((node) => viewName.test(node.name.value)))
      wrong.push(`the views are named ${views.map((node) => `"${node.name.value}"`).join(', ')}`);
    const switches = shown.filter((node) => node.role?.value === 'switch').map((node) => node.name?.value);
    for (const name of ['Talk', 'Record', 'Local enlarge', 'Image overlay'])
      if (!switches.includes(name)) wrong.push(`no switch is named "${name}"`);
    if (!shown.some((node) => node.name?.value === 'Set colour of the picked shape'))
      wrong.push('the colour button is not named "Set colour of the picked shape"');
    const log = await t.page.locator('[data-event-log]').getAttribute('aria-live');
    if (log !== 'polite') wrong.push(`the event log's aria-live is ${log}`);
    if (wrong.length) throw new Error(wrong.join('; '));
  },
);

export const fullScreenAndEsc = step('full screen and Esc', async (t) => {
  await t.click('fullscreen');
  await t.page.locator('#view-area.fullscreen').waitFor();
  await expectFocusOn(t.page, '#view-area .window.current', 'the current view in full screen');
  await t.shoot('fullscreen');
  await t.page.keyboard.press('Escape');
  await t.expectPage(() => !document.querySelector('#view-area.fullscreen'), 'Esc did not leave full screen');
  await expectFocusOn(t.page, '[data-action="fullscreen"]', 'the Full screen button');
});

export const serviceStopsAndReturns = step(
  'the service stops and comes back on the same port; the page recovers',
  async (t) => {
    const { page } = t;
    await chooseDisplaySetting(page);
    await t.click('analysis-on');
    await t.expectStatus('EnableVideoAnalyseModule', /enabled/);
    await page.locator('[data-tool="clip"]').click();
    await t.drag([0.2, 0.2], [0.5, 0.5]);
    await t.expectStatus('RegionClip', /clip region set/);
    await page.locator('[data-tool="polygon"]').click();
    await page.locator('[data-tool="polygon"][aria-pressed="true"]').waitFor();
    const before = await page.evaluate(() => ({
      shapes: document.querySelectorAll('[data-shape-list] option').length,
      current: document.querySelector('.window.current').dataset.view,
    }));
    // Every text the header's live region takes while the service is away.
    await recordTexts(page, '#connection-state [role="status"]', 'headerSaid');
    await t.launcher.stop();
    await t.expectPage(
      () => ['stopped', 'reconnecting'].includes(document.querySelector('#connection-state').dataset.state),
      'the page does not show the service as stopped',
    );
    const said = await page.locator('#connection-state').textContent();
    if (!/stopped/.test(said)) throw new Error(`the connection state reads "${said}"`);
    await expectServiceAway(page);
    // With the module's state unknown, no shape tool stays in use.
    await t.expectShown(
      '[data-tool="polygon"][aria-pressed="false"][aria-disabled="true"]',
      'the polygon tool stayed pressed while the module is unknown',
    );
    await expectAccessible(t, 'service away');
    await t.shoot('service-stopped');
    // The header must stay quiet over several tries, so wait for a second
    // one: a fast machine gets here before the first pause has passed.
    await t.expectPage(
      () => Number(/attempt (\d+)/.exec(document.querySelector('[data-retry]').textContent)?.[1]) >= 2,
      'the page did not try a second time',
    );
    const header = await page.evaluate(() => ({
      said: window.headerSaid,
      attempts: Number(/attempt (\d+)/.exec(document.querySelector('[data-retry]').textContent)?.[1]),
    }));
    if (!(header.attempts >= 2) || header.said.length > 1)
      throw new Error(
        `over ${header.attempts} attempts the header announced ${header.said.map((text) => `"${text}"`).join(', ')}`,
      );
    t.launcher.start();
    await t.launcher.waitUntilServing();
    await t.expectShown('#connection-state[data-state="connected"]', 'the page did not reconnect', {
      timeout: STEP_MS,
    });
    await t.expectShown('[data-logged-in="true"]', 'the page did not log in again', { timeout: STEP_MS });
    await t.expectStatus('LoginDeviceEx', /^logged in$/);
    // The tool was let go with the module; the restored module makes it
    // available, not pressed.
    await t.expectShown(
      '[data-tool="polygon"][aria-pressed="false"][aria-disabled="false"]',
      'the polygon tool is pressed or unavailable once the module is back on',
    );
    await page.locator('[data-tool="none"][aria-pressed="true"]').waitFor();
    // The session is put back as it was, and one line says so.
    await t.expectShown(
      'li[data-event="service-back"]:has-text("restored split 4, live video on views 1, 2")',
      'the return entry does not say the split and live video were restored',
      { timeout: STEP_MS },
    );
    const note = await page.locator('li[data-event="service-back"]').first().textContent();
    // The shapes the page drew come back; one another control added is
    // listed as not restored.
    const restored = Number((/restored [^;]*?(\d+) shapes?/.exec(note) || [])[1]);
    const missed = Number((/could not restore (\d+) shapes?/.exec(note) || [0, 0])[1]);
    if (!(restored >= 2) || restored + missed !== before.shapes || !/the analysis module, .*the clip region/.test(note))
      throw new Error(`the return entry reads "${note}", with ${before.shapes} shapes before`);
    const after = await page.evaluate(() => ({
      playing: [...document.querySelectorAll('.window.playing')].map((w) => w.dataset.view).join(),
      shapes: document.querySelectorAll('[data-shape-list] option').length,
      current: document.querySelector('.window.current').dataset.view,
      clip: Boolean(document.querySelector('[data-clip]')),
    }));
    const expected = { playing: '0,1', shapes: restored, current: before.current, clip: true };
    if (JSON.stringify(after) !== JSON.stringify(expected))
      throw new Error(`after the return the page shows ${JSON.stringify(after)}, not ${JSON.stringify(expected)}`);
    await expectServiceBack(page);
    await expectAccessible(t, 'service back');
    await t.shoot('service-back');
    // While the service was away the browser logged each refused attempt.
    const others = t.pageErrors.filter((text) => !/ERR_CONNECTION_REFUSED/.test(text));
    t.pageErrors.splice(0, t.pageErrors.length, ...others);
  },
);

export const finalScreenshot = step('save the screenshot', async (t) => {
  await t.page.screenshot({ path: t.screenshot, fullPage: true });
  console.log(`screenshot: ${t.screenshot}`);
});
