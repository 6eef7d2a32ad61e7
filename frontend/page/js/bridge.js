// The backend bridge: the one place that knows which shell the page runs in.
// The desktop window offers script message handlers; varnel-web offers HTTP
// calls and an event stream. Both give call(op, args) → promise of the result
// (rejected with the backend's error text as a plain string), events by name,
// dropped files as full paths, listen() once subscribed, and whether native
// pickers exist.

function listenerTable() {
  const table = new Map();
  return {
    add(name, handler) {
      if (!table.has(name)) table.set(name, []);
      table.get(name).push(handler);
    },
    dispatch(name, text) {
      for (const handler of table.get(name) ?? []) handler(text);
    },
  };
}

function desktopChannel(handlers) {
  const listeners = listenerTable();
  // The window delivers events by calling this.
  window.varnelShell = { dispatch: listeners.dispatch };
  return {
    async call(op, args) {
      let reply;
      try {
        reply = await handlers.varnel.postMessage({ op, args });
      } catch (error) {
        throw String(error?.message ?? error);
      }
      return JSON.parse(reply);
    },
    on: listeners.add,
    listen() {
      handlers.varnelReady.postMessage('ready');
    },
    pickers: () => true,
  };
}

// The event stream numbers its events and every call's reply says how many
// had been published when it finished; a call resolves only once those have
// arrived, so a status set by a call is never overwritten by its own late
// progress events.
function httpChannel() {
  const token = new URLSearchParams(location.hash.slice(1)).get('token') ?? '';
  const listeners = listenerTable();
  const stream = new EventSource(`/api/events?token=${encodeURIComponent(token)}`);
  let seen = 0;
  let waiting = [];
  // Only varnel-web in test mode answers pickers (from the tests' script);
  // every reply says whether it does.
  let scriptedPickers = false;

  const advance = (seq) => {
    seen = Math.max(seen, seq);
    waiting = waiting.filter((w) => (seen >= w.seq ? (w.resolve(), false) : true));
  };
  const eventsUpTo = (seq) => {
    if (seen >= seq || stream.readyState === EventSource.CLOSED) return Promise.resolve();
    return new Promise((resolve) => {
      const waiter = { seq, resolve };
      waiting.push(waiter);
      // A stream that stalls must not hold the page.
      setTimeout(() => {
        waiting = waiting.filter((w) => w !== waiter);
        resolve();
      }, 2000);
    });
  };
  stream.onmessage = (message) => {
    const event = JSON.parse(message.data);
    if (event.name) listeners.dispatch(event.name, event.text);
    advance(event.seq);
  };
  stream.onerror = () => {
    if (stream.readyState === EventSource.CLOSED) advance(Infinity);
  };
  // A browser gives the page no full paths of dropped files: the drop is
  // kept from opening the file in place of the page, and refused aloud.
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    listeners.dispatch('drop-refused', '');
  });

  return {
    async call(op, args) {
      const response = await fetch(`/api/call/${encodeURIComponent(op)}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Varnel-Token': token },
        body: JSON.stringify(args),
      });
      const text = await response.text();
      scriptedPickers = response.headers.has('X-Varnel-Pickers');
      await eventsUpTo(Number(response.headers.get('X-Varnel-Events') ?? 0));
      if (!response.ok) throw text;
      return JSON.parse(text);
    },
    on: listeners.add,
    listen() {}, // the open stream is the subscription
    pickers: () => scriptedPickers,
  };
}

const channel = window.webkit?.messageHandlers?.varnel
  ? desktopChannel(window.webkit.messageHandlers)
  : httpChannel();

export const call = (op, args = []) => channel.call(op, args);

// Subscribes to "progress" or "notice", each with one text.
export const onEvent = (name, handler) => channel.on(name, handler);

export const onDrop = (handler) => channel.on('drop', (text) => handler(JSON.parse(text)));

// Called for a drop the shell cannot pass on (a browser gives no paths).
export const onDropRefused = (handler) => channel.on('drop-refused', handler);

// Whether the shell has pickers and passes on dropped files: the desktop
// window does, a browser does not; known from the first reply on.
export const nativeDialogs = () => channel.pickers();

// Tells the shell the page listens, once every handler is in place.
export const listen = () => channel.listen();
