// The reply guard, the one rule for every asynchronous reply: a reply is
// applied only while the request it answers is still the latest of its kind
// and the view or dialog that asked is still open.
//
// Each kind ("view", "dialog", "files", ...) has a generation number. A
// request takes a ticket; asking again, or closing what asked, moves the
// generation on, and every older ticket goes stale. answer() turns the reply
// of a stale ticket, or its failure, into Superseded, which the busy guard
// and the render cycle drop without a word.

export class Superseded extends Error {
  constructor() {
    super('superseded');
  }
}

const generations = new Map();
const generation = (kind) => generations.get(kind) ?? 0;

// Moves the kind on: every ticket taken so far goes stale.
export function retire(kind) {
  generations.set(kind, generation(kind) + 1);
}

// A ticket for a new request of this kind; older ones go stale.
export function ticket(kind) {
  retire(kind);
  return standing(kind);
}

// A ticket that stays current until the kind moves on, for replies that
// belong to what is open now (a dialog) rather than to the latest request.
export function standing(kind) {
  const mine = generation(kind);
  return { current: () => generation(kind) === mine };
}

// A ticket current while all of the given ones are.
export const all = (...tickets) => ({ current: () => tickets.every((t) => t.current()) });

export async function answer(held, pending) {
  let value;
  try {
    value = await pending;
  } catch (error) {
    if (!held.current()) throw new Superseded();
    throw error;
  }
  if (!held.current()) throw new Superseded();
  return value;
}

export const superseded = (error) => error instanceof Superseded;
