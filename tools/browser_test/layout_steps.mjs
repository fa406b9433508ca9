// The page's layout at the window sizes people use: the primary controls of
// the session, live and playback panels in sight without scrolling, views
// large enough to see, and nothing cut off sideways.
import { sleep, step } from './harness.mjs';
import { expectAccessible } from './accessibility_checks.mjs';

// What a person reaches for first in each panel.
const PRIMARY_CONTROLS = {
  Session: [
    '[data-action="open-session"]',
    'input[name="password"]',
    '[data-action="login"]',
    '[data-action="logout"]',
  ],
  Live: [
    '[data-action="connect-video"]',
    '[data-action="split-1"]',
    '[data-action="split-4"]',
    '[data-action="fullscreen"]',
    '[data-action="talk"]',
    '[data-action="snapshot"]',
    '[data-action="record"]',
  ],
  Playback: [
    '[data-action="download-time"]',
    '[data-action="download-file"]',
    '[data-action="stop-download"]',
    '[data-action="frame-back"]',
    'input[name="volume"]',
  ],
};

// The selectors in `selectors` whose control is not wholly in sight with
// the page and every scrolling box at the top and the rarely used forms
// folded, as the page starts: outside the window, or outside a box that
// clips it.  Runs in the page.
function outOfSight(selectors) {
  for (const folded of document.querySelectorAll('details')) folded.open = false;
  for (const node of [document.scrollingElement, ...document.querySelectorAll('*')]) {
    if (node.scrollTop) node.scrollTop = 0;
  }
  return selectors.filter((selector) => {
    const node = document.querySelector(selector);
    if (!node) return true;
    const box = node.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return true;
    let sight = { top: 0, left: 0, bottom: window.innerHeight, right: window.innerWidth };
    for (let clip = node.parentElement; clip; clip = clip.parentElement) {
      if (getComputedStyle(clip).overflowY === 'visible') continue;
      const clipBox = clip.getBoundingClientRect();
      sight = {
        top: Math.max(sight.top, clipBox.top),
        left: Math.max(sight.left, clipBox.left),
        bottom: Math.min(sight.bottom, clipBox.bottom),
        right: Math.min(sight.right, clipBox.right),
      };
    }
    return box.top < sight.top || box.left < sight.left || box.bottom > sight.bottom || box.right > sight.right;
  });
}

async function resize(t, width, height) {
  await t.page.setViewportSize({ width, height });
  await sleep(200);
  const pageWidth = await t.page.evaluate(() => document.documentElement.scrollWidth);
  if (pageWidth > width) throw new Error(`the page is ${pageWidth} px wide at ${width} x ${height}`);
}

async function expectPrimaryInSight(t, width, height) {
  const hidden = await t.page.evaluate(outOfSight, Object.values(PRIMARY_CONTROLS).flat());
  if (hidden.length) throw new Error(`at ${width} x ${height} out of sight without scrolling: ${hidden.join(', ')}`);
}

// Every view of the split at least `least` px wide.
async function expectViewsWide(t, least) {
  const widths = await t.page
    .locator('#view-area .window')
    .evaluateAll((nodes) => nodes.map((node) => node.getBoundingClientRect().width));
  if (widths.length === 0 || Math.min(...widths) < least) {
    throw new Error(`the views are ${widths.map(Math.round).join(', ')} px wide; each should be at least ${least}`);
  }
}

export const largeWindow = step('1920 x 1080: every primary control in sight', async (t) => {
  await resize(t, 1920, 1080);
  await expectPrimaryInSight(t, 1920, 1080);
  await t.shoot('large-1920x1080');
});

export const laptopWindow = step('1366 x 768: every primary control in sight, the four views not tiny', async (t) => {
  await resize(t, 1366, 768);
  await expectPrimaryInSight(t, 1366, 768);
  await expectViewsWide(t, 280);
  await t.shoot('laptop-1366x768');
});

export const smallWindow = step(
  '800 x 600: nothing cut off sideways, Log in on the first screen, the panels and views use the width',
  async (t) => {
    await resize(t, 800, 600);
    const hidden = await t.page.evaluate(outOfSight, ['[data-action="login"]']);
    if (hidden.length) throw new Error('Log in is not on the first screen at 800 x 600');
    const narrowest = await t.page.evaluate(() =>
      Math.min(...[...document.querySelectorAll('main .panel')].map((node) => node.getBoundingClientRect().width)),
    );
    if (narrowest < 0.9 * 780) throw new Error(`at 800 x 600 a panel is ${Math.round(narrowest)} px wide`);
    await expectViewsWide(t, 300);
    await t.shoot('small-800x600');
  },
);

// The narrowest phone: the page reflows to one column, nothing scrolls
// sideways, and the page passes its accessibility checks there too.
export const phoneWindow = step('320 px wide: no sideways scrolling, and axe finds nothing', async (t) => {
  await resize(t, 320, 640);
  const wide = await t.page.evaluate(() =>
    [...document.querySelectorAll('main *')]
      .filter((node) => node.getBoundingClientRect().right > document.documentElement.clientWidth + 1)
      .slice(0, 3)
      .map((node) => node.getAttribute('data-action') || node.getAttribute('name') || node.className || node.tagName),
  );
  if (wide.length) throw new Error(`at 320 px these reach past the window: ${wide.join(', ')}`);
  await expectAccessible(t, '320 px wide');
  await t.shoot('phone-320');
});
