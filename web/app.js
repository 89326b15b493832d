// The page around the WebAssembly program: it builds the two windows the
// program lays out (web/web_shell.cpp), shows its image pixel for pixel,
// forwards presses, clicks and keys, shows its messages and its end.
'use strict';

(() => {
  const $ = (id) => document.getElementById(id);
  const panel = $('panel');
  const drawing = $('drawing');
  const image = $('image');
  const dialog = $('message');

  let program = null;           // the module, once main has run
  let ended = false;
  const messages = [];          // messages waiting behind the one shown
  let focusBeforeMessage = null;
  const buttons = new Map();    // app::Button value -> <button>

  // ------------------------------------------------------------------ the image

  // The image at one canvas pixel per image pixel; the canvas on the page is
  // that enlarged k times, k a whole number of device pixels per image pixel.
  const source = document.createElement('canvas');
  const sourceContext = source.getContext('2d');
  const imageContext = image.getContext('2d');
  let imageWidth = 0;
  let imageHeight = 0;
  let scale = 1;
  let paintScheduled = false;
  let firstPicture = true;

  function devicePixelsPerImagePixel() {
    return Math.max(1, Math.floor(window.devicePixelRatio || 1));
  }

  function fitImage() {
    const ratio = window.devicePixelRatio || 1;
    scale = devicePixelsPerImagePixel();
    image.width = imageWidth * scale;
    image.height = imageHeight * scale;
    image.style.width = `${imageWidth * scale / ratio}px`;
    image.style.height = `${imageHeight * scale / ratio}px`;
    imageContext.imageSmoothingEnabled = false;
    imageContext.drawImage(source, 0, 0, imageWidth, imageHeight, 0, 0, image.width, image.height);
    const client = $('drawing-client');
    client.style.width = image.style.width;
    client.style.height = image.style.height;
    // At a fractional ratio the layout may put the canvas between device
    // pixels, where it would be cut or resampled: move it onto the next whole one.
    image.style.marginLeft = '0px';
    image.style.marginTop = '0px';
    if (!drawing.hidden) {
      const box = image.getBoundingClientRect();
      const nudge = (at) => (Math.ceil(at * ratio - 1e-6) - at * ratio) / ratio;
      image.style.marginLeft = `${nudge(box.left + window.scrollX)}px`;
      image.style.marginTop = `${nudge(box.top + window.scrollY)}px`;
    }
  }

  // A new ratio (browser zoom, another screen): fit again, and keep watching.
  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
    query.addEventListener('change', () => {
      if (imageWidth > 0) fitImage();
      watchPixelRatio();
    }, { once: true });
  }

  function blit(left, top, width, height) {
    imageContext.imageSmoothingEnabled = false;
    imageContext.drawImage(source, left, top, width, height,
                           left * scale, top * scale, width * scale, height * scale);
  }

  // A press goes to the program as the canvas pixel under it, which is a
  // device pixel; the program decides which image pixel that is, and whether
  // it takes input now (not while a message is open, nor once it has ended).
  function press(event) {
    if (program === null) return;
    const box = image.getBoundingClientRect();
    program._lagrange_press_device((event.clientX - box.left) * image.width / box.width,
                                   (event.clientY - box.top) * image.height / box.height,
                                   scale, image.width, image.height);
  }

  // Every press counts: the first button down, a touch and a pen arrive as
  // pointerdown; a further mouse button pressed while one is held arrives as a
  // pointermove that names the button.
  image.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    press(event);
  });
  image.addEventListener('pointermove', (event) => {
    const bit = [1, 4, 2, 8, 16][event.button];
    if (event.button >= 0 && bit !== undefined && (event.buttons & bit) !== 0) press(event);
  });
  image.addEventListener('contextmenu', (event) => event.preventDefault());

  // ------------------------------------------------------------------ label text

  const kLabelFont = '11px sans-serif';
  const textCanvas = document.createElement('canvas');
  const textContext = textCanvas.getContext('2d', { willReadFrequently: true });
  // What each label text last became, for diagnostics and the end-to-end
  // tests, which build the core's picture with the same glyphs.
  const renderedText = new Map();

  function textMetrics(text) {
    textContext.font = kLabelFont;
    const metrics = textContext.measureText(text);
    return {
      width: Math.ceil(metrics.width),
      ascent: Math.ceil(metrics.fontBoundingBoxAscent),
      height: Math.ceil(metrics.fontBoundingBoxAscent) + Math.ceil(metrics.fontBoundingBoxDescent),
    };
  }

  // Black text on white, then every pixel darker than half grey is ink: the
  // canvas smooths its glyphs, the drawing's labels have no blended colours.
  function textInk(text, width, height) {
    const metrics = textMetrics(text);
    textCanvas.width = Math.max(width, 1);
    textCanvas.height = Math.max(height, 1);
    textContext.fillStyle = '#fff';
    textContext.fillRect(0, 0, textCanvas.width, textCanvas.height);
    textContext.font = kLabelFont;
    textContext.fillStyle = '#000';
    textContext.textBaseline = 'alphabetic';
    textContext.fillText(text, 0, metrics.ascent);
    const pixels = textContext.getImageData(0, 0, width, height).data;
    const ink = new Uint8Array(width * height);
    for (let i = 0; i < ink.length; ++i) {
      const p = i * 4;
      const grey = 0.299 * pixels[p] + 0.587 * pixels[p + 1] + 0.114 * pixels[p + 2];
      ink[i] = grey < 128 ? 1 : 0;
    }
    renderedText.set(text, { text, width, height, ink: ink.join('') });
    return ink;
  }

  // ------------------------------------------------------------------ messages

  function showNextMessage() {
    if (dialog.open || messages.length === 0) return;
    const { caption, text } = messages.shift();
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    focusBeforeMessage = document.activeElement;
    dialog.showModal();
    $('message-ok').focus();
  }

  $('message-ok').addEventListener('click', () => dialog.close());
  // Tab and Shift+Tab stay inside the message: it has one button, OK.
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      $('message-ok').focus();
    }
  });
  // The program takes input again once each message it opened is closed.
  dialog.addEventListener('close', () => {
    if (program !== null) program._lagrange_message_closed();
  });
  // A press beside the message (on its backdrop, which covers the page) or on
  // its text leaves the keyboard focus on OK, as in a message box.
  dialog.addEventListener('mousedown', (event) => {
    if (event.target !== $('message-ok')) event.preventDefault();
  });
  // Escape closes the dialog by itself (its cancel event); Enter and Space
  // press the focused OK button.
  dialog.addEventListener('close', () => {
    if (messages.length > 0) {
      showNextMessage();
      return;
    }
    if (focusBeforeMessage && document.contains(focusBeforeMessage) && !ended) focusBeforeMessage.focus();
    focusBeforeMessage = null;
  });

  // ------------------------------------------------------------------ the end

  function showEnded() {
    $('desktop').hidden = true;
    if (dialog.open) dialog.close();
    $('ended').hidden = false;
    document.title = 'Lagrange Interpolation (ended)';
    $('restart').focus();
  }
  $('restart').addEventListener('click', () => location.reload());

  // ------------------------------------------------------------------ keys

  // Every key goes to the program first (Ctrl+Q does what Exit does,
  // wherever the focus is); one it takes goes no further. Letters go as the
  // character typed and the key's place (event.code), so that the program can
  // tell Ctrl+Q on a Russian or Greek layout too.
  const kNamedKeys = {  // app::Key values
    Tab: 2, Enter: 3, ' ': 4, Escape: 5, ArrowLeft: 6, ArrowRight: 7, ArrowUp: 8, ArrowDown: 9, F6: 10,
  };
  const kKeyWindows = { panel: 0, drawing: 1 };  // app::KeyWindow values
  document.addEventListener('keydown', (event) => {
    if (program === null) return;
    const named = kNamedKeys[event.key] ?? 0;
    const typed = [...event.key].length === 1 ? event.key.codePointAt(0) : 0;
    const place = /^Key([A-Z])$/.exec(event.code);
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.shiftKey ? 2 : 0) | (event.altKey ? 4 : 0) |
                      (event.metaKey ? 8 : 0);
    const where = event.target instanceof Element && event.target.closest('#drawing') ? kKeyWindows.drawing
                                                                                       : kKeyWindows.panel;
    if (program._lagrange_key(named, typed, place ? place[1].charCodeAt(0) : 0, modifiers, where)) {
      event.preventDefault();
    }
  });

  // ------------------------------------------------------------------ the shell's calls

  function place(element, left, top, width, height) {
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
    if (width !== undefined) element.style.width = `${width}px`;
    if (height !== undefined) element.style.height = `${height}px`;
  }

  const page = {
    panel(title, left, top, width, height, clientWidth, clientHeight, fontPixels) {
      $('panel-title').textContent = title;
      panel.setAttribute('aria-label', title);
      place(panel, left, top);
      const client = $('panel-client');
      place(client, 0, 0, clientWidth, clientHeight);
      client.style.position = 'relative';
      client.style.fontSize = `${fontPixels}px`;
      panel.hidden = false;
      $('loading').hidden = true;
    },
    button(which, caption, left, top, width, height) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = caption;
      button.style.fontSize = 'inherit';
      place(button, left, top, width, height);
      button.addEventListener('click', () => {
        if (program !== null) program._lagrange_click(which);
      });
      buttons.set(which, button);
      $('panel-client').append(button);
    },
    panelText(text, left, top, width, height, fontPixels) {
      const label = document.createElement('p');
      label.id = 'panel-text';
      label.textContent = text;
      label.style.fontSize = `${fontPixels}px`;
      label.style.lineHeight = `${height}px`;
      // The text grows to the right with its font rather than being cut.
      place(label, left, top, undefined, height);
      label.style.minWidth = `${width}px`;
      $('panel-client').append(label);
    },
    focusButton(which) {
      buttons.get(which)?.focus();
    },
    drawingFrame(left, top, width, height, name, description) {
      place(drawing, left, top);
      image.setAttribute('aria-label', name);
      $('image-description').textContent = description;
    },
    createDrawing(title, width, height) {
      $('drawing-title').textContent = title;
      imageWidth = width;
      imageHeight = height;
      source.width = width;
      source.height = height;
      fitImage();
      watchPixelRatio();
    },
    showDrawing(title) {
      $('drawing-title').textContent = title;
      drawing.setAttribute('aria-label', title);
      drawing.hidden = false;
      fitImage();
    },
    hideDrawing() {
      drawing.hidden = true;
    },
    paint(rgba, left, top, width, height) {
      sourceContext.putImageData(new ImageData(rgba, width, height), left, top);
      blit(left, top, width, height);
      if (firstPicture) {
        firstPicture = false;
        performance.mark('lagrange-first-picture');
      }
    },
    paintSoon() {
      if (paintScheduled) return;
      paintScheduled = true;
      requestAnimationFrame(() => {
        paintScheduled = false;
        if (!ended && program !== null) program._lagrange_paint_image();
      });
    },
    showMessage(caption, text) {
      messages.push({ caption, text });
      showNextMessage();
    },
    endProgram() {
      ended = true;
      // The program ends once the running handler has returned.
      setTimeout(showEnded, 0);
    },
    textSize(text) {
      const metrics = textMetrics(text);
      return metrics.width > 0 ? { width: metrics.width, height: metrics.height } : { width: 0, height: 0 };
    },
    textInk,
    renderedLabels: () => [...renderedText.values()],
  };
  window.lagrangePage = page;

  // ------------------------------------------------------------------ loading

  // What this browser lacks to run the program, or null.
  function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return 'WebAssembly';
    if (typeof HTMLDialogElement !== 'function' || typeof dialog.showModal !== 'function') return 'dialog windows';
    return null;
  }

  // Said plainly in place of "Loading…", with what the visitor can do.
  function showLoadFailure(text, canRetry) {
    $('loading').hidden = true;
    $('load-failed-text').textContent = text;
    $('load-retry').hidden = !canRetry;
    $('load-failed').hidden = false;
    if (canRetry) $('load-retry').focus();
  }
  $('load-retry').addEventListener('click', () => location.reload());

  function loadFailed() {
    if (program !== null) return;
    showLoadFailure('Lagrange Interpolation could not be loaded. Check the network connection and reload the ' +
                    'page.', true);
  }

  // The page's files carry its version (?v=...); the module comes from the
  // same version, already on its way (index.html preloads it), compiled while
  // it streams in.
  const versionQuery = new URL(document.currentScript.src).search;
  const wasmAddress = `lagrange.wasm${versionQuery}`;

  function instantiateWasm(imports, receive) {
    const bytes = () => fetch(wasmAddress, { credentials: 'same-origin' }).then((response) => {
      if (!response.ok) throw new Error(`${wasmAddress}: ${response.status}`);
      return response;
    });
    const streamed = typeof WebAssembly.instantiateStreaming === 'function'
      ? bytes().then((response) => WebAssembly.instantiateStreaming(response, imports))
      : Promise.reject(new Error('no streaming'));
    // A server that sends the module under another type: compiled whole.
    streamed.catch(() => bytes().then((response) => response.arrayBuffer())
      .then((buffer) => WebAssembly.instantiate(buffer, imports)))
      .then((made) => receive(made.instance, made.module), loadFailed);
    return {};
  }

  const missing = missingFeature();
  if (missing !== null) {
    showLoadFailure(`This browser cannot run Lagrange Interpolation: it has no ${missing}. Open the page in a ` +
                    'current version of Firefox, Chrome, Edge or Safari.', false);
    return;
  }
  if (typeof createLagrange !== 'function') {
    loadFailed();
    return;
  }

  // The module calls the page from main on (its Start lays out the windows);
  // the page calls the module once its runtime is up, which is before main.
  const module = { page, instantiateWasm, onAbort: loadFailed };
  module.onRuntimeInitialized = () => { program = module; };
  createLagrange(module).catch(loadFailed);

  // Offline after the first visit, and installable as an app.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    });
  }
})();
