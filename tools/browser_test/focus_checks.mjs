// Checks of where the keyboard focus is: it stays where the person left it
// while the page updates.
import { sleep } from './harness.mjs';

// Long enough for the updates a call sets off to arrive and be drawn.
const SETTLE_MS = 400;

// The focus is on `selector` and stays there while the page settles.
export async function expectFocusOn(page, selector, what) {
  await sleep(SETTLE_MS);
  const focused = await page.evaluate((s) => {
    const node = document.activeElement;
    return node && node.matches(s)
      ? null
      : node
        ? `${node.tagName.toLowerCase()} ${node.getAttribute('data-action') || node.getAttribute('aria-label') || ''}`
        : 'nothing';
  }, selector);
  if (focused !== null) throw new Error(`the focus is on ${focused}, not on ${what}`);
}
