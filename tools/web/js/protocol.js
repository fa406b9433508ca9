// The page protocol client: one WebSocket to the service's /plugin, calls
// answered by id, and the pushed page events and view states handed to
// listeners (a pushed change is applied to the last whole state first).
import { applyViewChange } from './view_state.js';

export class CallError extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

export class ProtocolClient {
  // `candidates()` gives the service's addresses, tried in order at each
  // connection; the first that accepts the page is `url` until the next.
  constructor(candidates) {
    this.candidates = candidates;
    this.url = null;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = { event: [], viewState: [], close: [], open: [] };
    this.socket = null;
    this.viewState = null;
  }

  on(kind, listener) {
    this.listeners[kind].push(listener);
  }

  emit(kind, value) {
    for (const listener of this.listeners[kind]) listener(value);
  }

  // Resolves once a socket is open; rejects when no address accepts it.
  async connect() {
    for (const url of await this.candidates()) {
      try {
        await this.connectTo(url);
        this.url = url;
        return;
      } catch {
        // The next address.
      }
    }
    throw new Error('the service refused the connection');
  }

  connectTo(url) {
    return new Promise((resolve, reject) => {
      const socket = new WebSocket(url);
      this.socket = socket;
      let opened = false;
      socket.onopen = () => {
        opened = true;
        this.emit('open');
        resolve();
      };
      socket.onmessage = (message) => this.receive(message.data);
      socket.onclose = (close) => {
        // A new connection opens a new session, which sends the whole state.
        this.viewState = null;
        for (const { reject: fail } of this.pending.values()) {
          fail(new CallError(null, 'the connection closed'));
        }
        this.pending.clear();
        if (!opened) reject(new Error('the service refused the connection'));
        this.emit('close', close);
      };
    });
  }

  get connected() {
    return this.socket !== null && this.socket.readyState === WebSocket.OPEN;
  }

  // Sends a call; resolves with its result, rejects with a CallError.
  call(method, params = {}) {
    if (!this.connected) return Promise.reject(new CallError(null, 'not connected to the service'));
    const id = this.nextId++;
    this.socket.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }

  receive(text) {
    let message;
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    if ('event' in message) return this.emit('event', message);
    if ('viewState' in message) {
      this.viewState = message.viewState;
      return this.emit('viewState', this.viewState);
    }
    if ('viewChange' in message) {
      if (this.viewState === null) return;
      this.viewState = applyViewChange(this.viewState, message.viewChange);
      return this.emit('viewState', this.viewState);
    }
    const waiting = this.pending.get(message.id);
    if (!waiting) return;
    this.pending.delete(message.id);
    if (message.error) waiting.reject(new CallError(message.error.code, message.error.message));
    else waiting.resolve(message.result);
  }
}
