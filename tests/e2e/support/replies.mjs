// Late replies on demand: the page's calls of one operation reach the
// backend at once, but their answers are kept back until the test lets them
// go, in the order it chooses. This is how a slow view, a native picker left
// open or a preview of a large workspace looks to the page.
export async function holdReplies(page, operation) {
  const held = [];
  const waiters = [];
  const wake = () => {
    for (const w of [...waiters]) {
      if (held.length >= w.count) {
        waiters.splice(waiters.indexOf(w), 1);
        w.resolve();
      }
    }
  };
  const pattern = `**/api/call/${operation}`;
  // Each handler stays open until its reply is let go: a route left
  // unhandled when its handler returns is not the test's any more.
  await page.route(pattern, async (route) => {
    const response = await route.fetch();
    const reply = { sent: false };
    const released = new Promise((resolve) => (reply.release = resolve));
    reply.done = released.then(() => route.fulfill({ response }));
    held.push(reply);
    wake();
    await reply.done;
  });
  const send = (reply) => {
    if (!reply.sent) {
      reply.sent = true;
      reply.release();
    }
    return reply.done;
  };
  return {
    // How many calls have been answered by the backend so far.
    count: () => held.length,
    // Resolves once `count` calls have reached the backend; fails after
    // `seconds` naming how many did.
    arrived(count = 1, seconds = 10) {
      if (held.length >= count) return Promise.resolve();
      return new Promise((resolve, reject) => {
        const waiter = { count, resolve };
        waiters.push(waiter);
        setTimeout(() => {
          if (!waiters.includes(waiter)) return;
          waiters.splice(waiters.indexOf(waiter), 1);
          reject(new Error(`${held.length} call(s) of ${operation}, not ${count}`));
        }, seconds * 1000);
      });
    },
    // Lets the reply to call number `index` (from 0) go to the page.
    release: (index) => send(held[index]),
    async releaseAll() {
      for (const reply of held) await send(reply);
    },
    // Answers from now on go straight through; the held ones are sent.
    async stop() {
      for (const reply of held) await send(reply);
      await page.unroute(pattern);
    },
  };
}

// The next `times` calls of the operation fail with `text`, as the backend
// fails a call; later calls go through.
export async function failReplies(page, operation, text, times = 1) {
  let left = times;
  const pattern = `**/api/call/${operation}`;
  await page.route(pattern, async (route) => {
    if (left <= 0) return route.continue();
    left -= 1;
    await route.fulfill({ status: 422, contentType: 'text/plain; charset=utf-8', body: text });
  });
}

// Resolves with the argument list of the page's next call of the operation.
export async function nextArguments(page, operation) {
  const request = await page.waitForRequest((r) => r.url().includes(`/api/call/${operation}`));
  return JSON.parse(request.postData() ?? '[]');
}
