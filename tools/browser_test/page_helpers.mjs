// Helpers over the demo page: its status lines, its event log, its controls
// by data-action, and the mouse on the current view.  Every wait is bounded
// by STEP_MS and a failure says what was expected.
import { STEP_MS } from './harness.mjs';

export function pageHelpers(page) {
  const status = (name) => page.locator(`[data-status="${name}"]`);
  const currentWindow = () => page.locator('.window.current');
  // A point at fractions of the current view's size.
  const inView = async ([x, y]) => {
    const box = await currentWindow().boundingBox();
    return [box.x + box.width * x, box.y + box.height * y];
  };
  return {
    status,
    currentWindow,
    click: (action) => page.locator(`[data-action="${action}"]`).click(),

    // A status that succeeded with text matching `pattern`.
    async expectStatus(name, pattern) {
      await page
        .waitForFunction(
          ([n, source]) => {
            const node = document.querySelector(`[data-status="${n}"]`);
            return node && node.classList.contains('ok') && new RegExp(source).test(node.textContent);
          },
          [name, pattern.source],
          { timeout: STEP_MS },
        )
        .catch(async () => {
          throw new Error(`the status of ${name} reads "${await status(name).textContent()}", expected ${pattern}`);
        });
    },

    // A status that refused or failed with text matching `pattern`.
    async expectRefused(name, pattern) {
      await page
        .waitForFunction(
          ([n, source]) => {
            const node = document.querySelector(`[data-status="${n}"]`);
            return node && node.classList.contains('fail') && new RegExp(source).test(node.textContent);
          },
          [name, pattern.source],
          { timeout: STEP_MS },
        )
        .catch(async () => {
          throw new Error(
            `the status of ${name} reads "${await status(name).textContent()}", expected a refusal ${pattern}`,
          );
        });
    },

    // A status that has settled on an answer from the plug-in, right or
    // wrong: the call reached the plug-in through the control.
    async expectAnswered(name) {
      await page.waitForFunction(
        (n) => {
          const node = document.querySelector(`[data-status="${n}"]`);
          return node && node.textContent !== '' && !node.textContent.endsWith('…');
        },
        name,
        { timeout: STEP_MS },
      );
      const text = await status(name).textContent();
      if (/do not fit|cannot do this|plug-in failed|no answer|set up the view|failed:/.test(text)) {
        throw new Error(`the control for ${name} did not reach the plug-in: "${text}"`);
      }
    },

    // An event by name, or a "message" event whose text holds `inner`.
    async expectEvent(name, inner) {
      const entries = page.locator(`[data-event-log] li[data-event="${name}"]`);
      await (inner ? entries.filter({ hasText: inner }) : entries)
        .first()
        .waitFor()
        .catch(() => {
          throw new Error(`no "${name}"${inner ? ` with ${inner}` : ''} in the event log`);
        });
    },

    // Waits for `selector`; `failure` is the error's text when it does not come.
    async expectShown(selector, failure, options = {}) {
      await page
        .locator(selector)
        .waitFor(options)
        .catch(() => {
          throw new Error(failure);
        });
    },

    // Waits until `predicate` holds in the page; `failure` as above.
    async expectPage(predicate, failure, argument = null) {
      await page.waitForFunction(predicate, argument, { timeout: STEP_MS }).catch(() => {
        throw new Error(failure);
      });
    },

    // Drags across the current view from and to fractions of its size.
    async drag(from, to) {
      const [x1, y1] = await inView(from);
      const [x2, y2] = await inView(to);
      await page.mouse.move(x1, y1);
      await page.mouse.down();
      await page.mouse.move(x2, y2, { steps: 5 });
      await page.mouse.up();
    },

    // Clicks at fractions of the current view's size.
    async clickAt(at, options = {}) {
      const [x, y] = await inView(at);
      await page.mouse.click(x, y, options);
    },
  };
}
