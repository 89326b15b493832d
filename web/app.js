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
  let messageOpen = false;
  const buttons = new Map();    // app::Button value -> <button>
  const kFirstFocusButton = 1;  // app::Button::Clear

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

  // The places app/layout.h gives the two windows (the program's start-up
  // hands them over), in CSS pixels.
  let panelFrame = null;
  let drawingFrame = null;
  // Where the image's top-left corner is, in device pixels of the page, and
  // how many device pixels it covers, once laid out.
  let imageDevice = { left: 0, top: 0, width: 0, height: 0 };
  // The page scrolls up and down, so only its width bounds the image.
  const kUnboundedHeight = 1 << 30;

  function ratio() {
    return window.devicePixelRatio || 1;
  }

  // Device pixels per image pixel (the program's own rule) for a room of
  // `width` CSS pixels that holds the drawing window, frame and all.
  function imageScaleFor(width) {
    const r = ratio();
    return program._lagrange_image_scale(r, Math.max(0, Math.floor(width * r)), kUnboundedHeight,
                                         Math.ceil((drawingFrame.width - imageWidth) * r),
                                         Math.ceil((drawingFrame.height - imageHeight) * r));
  }

  // Browsers lay out in fractions of a CSS pixel (Chromium 1/64, Firefox
  // 1/60): a place or length that falls between them is rounded, and a canvas
  // that then starts or ends between device pixels is blended at its edges.
  //
  // The first device pixel at or after `device` that starts on a quarter CSS
  // pixel, which both hold exactly.
  function exactDevicePixel(device) {
    const r = ratio();
    const first = Math.ceil(device - 1e-6);
    for (let n = first; n < first + 1000; ++n) {
      const quarters = n / r * 4;
      if (Math.abs(quarters - Math.round(quarters)) < 1e-6) return n;
    }
    return first;
  }

  // A place in device pixels (from exactDevicePixel) in CSS pixels.
  function cssPlace(device) {
    return Math.round(device / ratio() * 4) / 4;
  }

  // A length of `device` device pixels in CSS pixels: the next 1/64 CSS pixel
  // up, never short of it (a canvas drawn a little larger still puts every
  // device pixel on its own canvas pixel; one drawn shorter blends its edge).
  function cssLength(device) {
    return Math.ceil(device / ratio() * 64 - 1e-6) / 64;
  }

  function place(element, left, top, width, height) {
    element.style.left = `${left}px`;
    element.style.top = `${top}px`;
    if (width !== undefined) element.style.width = `${width}px`;
    if (height !== undefined) element.style.height = `${height}px`;
  }

  // Both windows where app/layout.h puts them when they fit side by side;
  // otherwise (a tablet upright, a phone) the panel above the drawing, each
  // in the middle. The image's corner on a whole device pixel, its size a
  // whole number of device pixels per image pixel, the largest that fits.
  function layout() {
    if (panelFrame === null || drawingFrame === null || imageWidth === 0 || program === null) return;
    const r = ratio();
    const viewWidth = document.documentElement.clientWidth;
    const margin = panelFrame.left;
    scale = imageScaleFor(viewWidth - 2 * margin);
    // The frame around the image: equal borders, the title bar above.
    const border = (drawingFrame.width - imageWidth) / 2;
    const titleHeight = drawingFrame.height - imageHeight - border;
    document.documentElement.style.setProperty('--frame-border', `${border}px`);
    document.documentElement.style.setProperty('--title-height', `${titleHeight}px`);
    const imageCss = { width: cssLength(imageWidth * scale), height: cssLength(imageHeight * scale) };
    const drawingWidth = imageCss.width + 2 * border;
    const drawingHeight = imageCss.height + titleHeight + border;
    const sideBySide = drawingFrame.left + drawingWidth + margin <= viewWidth;
    let panelAt;
    let drawingAt;
    if (sideBySide) {
      panelAt = { left: panelFrame.left, top: panelFrame.top };
      drawingAt = { left: drawingFrame.left, top: drawingFrame.top };
    } else {
      const middle = (width) => Math.max(margin, Math.floor((viewWidth - width) / 2));
      panelAt = { left: middle(panelFrame.width), top: margin };
      drawingAt = { left: middle(drawingWidth), top: margin + panelFrame.height + margin };
    }
    // The image's corner moved right and down onto a device pixel the layout
    // holds exactly.
    imageDevice = {
      left: exactDevicePixel((drawingAt.left + border) * r),
      top: exactDevicePixel((drawingAt.top + titleHeight) * r),
      width: imageWidth * scale,
      height: imageHeight * scale,
    };
    place(panel, panelAt.left, panelAt.top);
    place(drawing, cssPlace(imageDevice.left) - border, cssPlace(imageDevice.top) - titleHeight);
    document.body.classList.toggle('stacked', !sideBySide);
    const desktop = $('desktop');
    desktop.style.width = `${Math.max(panelAt.left + panelFrame.width, drawingAt.left + drawingWidth) + margin}px`;
    desktop.style.height = `${Math.max(panelAt.top + panelFrame.height, drawingAt.top + drawingHeight) + margin}px`;
    place($('ended'), panelAt.left, panelAt.top);

    const client = $('drawing-client');
    place(client, 0, 0, imageCss.width, imageCss.height);
    client.style.position = 'relative';
    image.style.width = `${imageCss.width}px`;
    image.style.height = `${imageCss.height}px`;
    if (image.width !== imageDevice.width || image.height !== imageDevice.height) {
      image.width = imageDevice.width;
      image.height = imageDevice.height;
      imageContext.imageSmoothingEnabled = false;
      imageContext.drawImage(source, 0, 0, imageWidth, imageHeight, 0, 0, image.width, image.height);
    }
    fitCursorLayer();
  }

  // A new ratio (browser zoom, another screen) or window size: lay out again.
  function watchPixelRatio() {
    const query = matchMedia(`(resolution: ${ratio()}dppx)`);
    query.addEventListener('change', () => {
      layout();
      watchPixelRatio();
    }, { once: true });
  }
  window.addEventListener('resize', layout);
  // Where the browser reports the device pixels the image takes, it must be
  // exactly its blocks: otherwise (a zoom that came without a resize) lay out again.
  // (Browsers without that box, WebKit's, have the resize and media events.)
  if (typeof ResizeObserver === 'function') {
    const observer = new ResizeObserver((entries) => {
      const box = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
      if (box && (box.inlineSize !== imageDevice.width || box.blockSize !== imageDevice.height)) layout();
    });
    try {
      observer.observe(image, { box: 'device-pixel-content-box' });
    } catch {
      observer.observe(image);
    }
  }

  function blit(left, top, width, height) {
    imageContext.imageSmoothingEnabled = false;
    imageContext.drawImage(source, left, top, width, height,
                           left * scale, top * scale, width * scale, height * scale);
  }

  // A press goes to the program as the device pixel under it, counted from
  // the image's corner; the program decides which image pixel that is, and
  // whether it takes input now (not while a message is open, nor once it has
  // ended).
  function press(event) {
    if (program === null) return;
    const r = ratio();
    const x = (event.clientX + window.scrollX) * r - imageDevice.left;
    const y = (event.clientY + window.scrollY) * r - imageDevice.top;
    program._lagrange_press_device(x, y, scale, imageDevice.width, imageDevice.height);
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

  // ------------------------------------------------------------------ the keyboard on the image

  // The image is in the tab order after the panel's buttons. While it has the
  // focus, the arrow keys move the program's cursor (by 10 with Shift) and
  // Space or Enter press at it; the cursor's frame is drawn on a layer of its
  // own over the image, in the same device pixels.
  const cursorLayer = $('cursor-layer');
  const cursorContext = cursorLayer.getContext('2d');
  let cursorRects = [];
  let focusByKey = false;       // F6 is bringing the focus to the image
  let lastPanelFocus = null;    // the panel's button F6 goes back to

  function fitCursorLayer() {
    cursorLayer.width = image.width;
    cursorLayer.height = image.height;
    cursorLayer.style.width = image.style.width;
    cursorLayer.style.height = image.style.height;
    if (program !== null) program._lagrange_paint_cursor();
  }

  function paintCursor() {
    cursorContext.clearRect(0, 0, cursorLayer.width, cursorLayer.height);
    for (let i = 0; i + 4 < cursorRects.length; i += 5) {
      cursorContext.fillStyle = cursorRects[i + 4] ? '#000' : '#fff';
      cursorContext.fillRect(cursorRects[i], cursorRects[i + 1], cursorRects[i + 2], cursorRects[i + 3]);
    }
  }

  image.addEventListener('focus', () => {
    const byKeyboard = focusByKey || image.matches(':focus-visible');
    focusByKey = false;
    if (program !== null) program._lagrange_drawing_focus(1, byKeyboard ? 1 : 0);
  });
  image.addEventListener('blur', () => {
    if (program !== null) program._lagrange_drawing_focus(0, 0);
  });

  panel.addEventListener('focusin', (event) => {
    if (event.target instanceof HTMLButtonElement) lastPanelFocus = event.target;
  });

  // F6 and Shift+F6, which the program hands back: the focus to the image, as
  // a key brings it, or to the panel's button that had it last.
  function focusWindow(window) {
    if (window === kKeyWindows.drawing) {
      if (drawing.hidden) return false;
      focusByKey = true;
      image.focus();
      focusByKey = false;
      return true;
    }
    const button = lastPanelFocus ?? buttons.get(kFirstFocusButton);
    if (panel.hidden || !button) return false;
    button.focus();
    return true;
  }

  // ------------------------------------------------------------------ messages

  function showNextMessage() {
    if (dialog.open || messages.length === 0) return;
    const { caption, text } = messages.shift();
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    focusBeforeMessage = document.activeElement;
    messageOpen = true;
    dialog.showModal();
    $('message-ok').focus();
  }

  // Once for each message, as soon as it is closed: the browser puts the focus
  // back at once but fires the dialog's close event only later, and a key
  // pressed in between must reach a program that takes input again.
  function messageGone() {
    if (!messageOpen) return;
    messageOpen = false;
    if (program !== null) program._lagrange_message_closed();
    if (messages.length > 0) {
      showNextMessage();
      return;
    }
    if (focusBeforeMessage && document.contains(focusBeforeMessage) && !ended) focusBeforeMessage.focus();
    focusBeforeMessage = null;
  }

  $('message-ok').addEventListener('click', () => {
    dialog.close();
    messageGone();
  });
  // Tab and Shift+Tab stay inside the message: it has one button, OK. (By
  // its code too: WebKitGTK may name Shift+Tab's key "Unidentified".)
  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Tab' || event.code === 'Tab') {
      event.preventDefault();
      $('message-ok').focus();
    }
  });
  // A press beside the message (on its backdrop, which covers the page) or on
  // its text leaves the keyboard focus on OK, as in a message box.
  dialog.addEventListener('mousedown', (event) => {
    if (event.target !== $('message-ok')) event.preventDefault();
  });
  // Escape closes the dialog by itself (its cancel event); Enter and Space
  // press the focused OK button. A close event that comes after the next
  // message has opened belongs to the one before, already handled.
  dialog.addEventListener('close', () => {
    if (!dialog.open) messageGone();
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
  // wherever the focus is; F6 goes between the panel and the image; on the
  // image the arrows move the cursor and Space or Enter press at it); one it
  // takes goes no further. Letters go as the character typed and the key's
  // place (event.code), so that the program can tell Ctrl+Q on a Russian or
  // Greek layout too.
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

  const page = {
    panel(title, left, top, width, height, clientWidth, clientHeight, fontPixels) {
      $('panel-title').textContent = title;
      panel.setAttribute('aria-label', title);
      panelFrame = { left, top, width, height };
      place(panel, left, top, width, height);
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
    cursorFrame(rects) {
      cursorRects = rects;
      paintCursor();
    },
    imageScale: () => scale,
    focusWindow: (window) => (focusWindow(window) ? 1 : 0),
    announce(sentence) {
      $('announcement').textContent = sentence;
    },
    describeDrawing(description) {
      $('image-description').textContent = description;
    },
    drawingFrame(left, top, width, height, name, description) {
      drawingFrame = { left, top, width, height };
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
      layout();
      watchPixelRatio();
    },
    showDrawing(title) {
      $('drawing-title').textContent = title;
      drawing.setAttribute('aria-label', title);
      drawing.hidden = false;
      layout();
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
  };
  window.lagrangePage = page;

  // ------------------------------------------------------------------ loading

  // What this browser lacks to run the program, or null.
  function missingFeature() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') return 'WebAssembly';
    if (typeof HTMLDialogElement !== 'function' || typeof dialog.showModal !== 'function') return 'dialog windows';
    return null;
  }

  // Whether the browser has WebAssembly's vector instructions (SIMD128), which
  // the module uses; browsers without them (Safari before 16.4) get the module
  // built without them. The probe is a module of one function that returns a
  // vector constant (v128.const).
  function hasVectorInstructions() {
    const probe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 22, 1, 20, 0,
                                  253, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11]);
    return typeof WebAssembly === 'object' && WebAssembly.validate(probe);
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
  // it streams in. A browser without vector instructions cannot compile it,
  // and gets the module built without them from here.
  const versionQuery = new URL(document.currentScript.src).search;
  const wasmAddress = `${hasVectorInstructions() ? 'lagrange' : 'lagrange-nosimd'}.wasm${versionQuery}`;

  function instantiateWasm(imports, receive) {
    const bytes = () => fetch(wasmAddress, { credentials: 'same-origin' }).then((response) => {
      if (!response.ok) throw new Error(`${wasmAddress}: ${response.status}`);
      return response;
    });
    // Compiled already, or on its way (index.html started it); else here.
    const compiled = Promise.resolve(window.lagrangeCompiling).then((module) => {
      if (!module) throw new Error('not compiled early');
      return WebAssembly.instantiate(module, imports).then((instance) => ({ instance, module }));
    });
    const streamed = compiled.catch(() => (typeof WebAssembly.instantiateStreaming === 'function'
      ? bytes().then((response) => WebAssembly.instantiateStreaming(response, imports))
      : Promise.reject(new Error('no streaming'))));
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
  module.onRuntimeInitialized = () => {
    program = module;
    performance.mark('lagrange-runtime-ready');
  };
  createLagrange(module).catch(loadFailed);

  // Offline after the first visit, and installable as an app.
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('service-worker.js').catch(() => {});
    });
  }
})();
