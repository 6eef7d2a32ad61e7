// The render request: views and dialogs ask for a new render here, and the
// render cycle answers. The renderer registers itself, so what it draws never
// has to import it back.
let renderer = async () => {};

export function drawWith(render) {
  renderer = render;
}

// Asks for the current mode's view to be drawn again; resolves once it is.
export const requestRender = () => renderer();
