// Buttons whose pressed state mirrors the device's state (a split in force,
// a switch that is on), made one way so that the page can find them all.
import { el } from './ui.js';

// A button marked as mirroring device state; `pressed` is its state on a
// fresh page, kept in data-device-state.
export function deviceStateButton({ pressed, ...attributes }, label) {
  return el('button', { type: 'button', ...attributes, 'aria-pressed': String(pressed), 'data-device-state': String(pressed) }, label);
}

// Presses `chosen` among `buttons` and releases the others.
export function pressOne(buttons, chosen) {
  for (const button of buttons) button.setAttribute('aria-pressed', String(button === chosen));
}
