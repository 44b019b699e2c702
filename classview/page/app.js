// The class view's page: follows what the teacher's instruments show, through a WebSocket
// that only ever sends to the page. Everything is drawn on plain canvases.
'use strict';

// Sources as the program numbers them.
const IO = 0, TIME = 1, XY = 2, LOGGER = 3, RUN = 4;
// Flags of a recorder's scale.
const CHANNEL_A = 1, CHANNEL_B = 2, LOG_SCALE = 4, CONTINUOUS = 8, RUNNING = 16, PEN_DOWN = 32;
const KEPT_WRITES = 500;

function freshState() {
  return {
    io: { open: false, v: null },
    rec: [null, freshRecorder(), freshRecorder(), freshRecorder()],
    run: { open: false, line: '', writes: [] },
    items: 0,
  };
}
function freshRecorder() { return { open: false, scale: [0, 0, 255, 5000], samples: [] }; }

// Readable by whoever looks at the page (and by the tests): what the page has received.
window.vexoState = freshState();
const state = window.vexoState;
let dirty = true;

const $ = (id) => document.getElementById(id);

function apply(item) {
  state.items++;
  switch (item[0]) {
    case 'reset': {
      const s = freshState();
      state.io = s.io; state.rec = s.rec; state.run = s.run;
      break;
    }
    case 'o': {
      const [, source, open] = item;
      if (source === IO) { state.io.open = !!open; if (!open) state.io.v = null; }
      else if (source === RUN) { state.run.open = !!open; if (open) { state.run.line = ''; state.run.writes = []; } }
      else { state.rec[source].open = !!open; if (open) state.rec[source].samples = []; }
      break;
    }
    case 'io': state.io.v = item.slice(1); break;
    case 's': state.rec[item[1]].scale = item.slice(2); break;
    case 'c': state.rec[item[1]].samples = []; break;
    case 'd': {
      const target = state.rec[item[1]].samples;
      const values = item[2];
      for (let i = 0; i < values.length; i++) target.push(values[i]);
      break;
    }
    case 'l': state.run.line = item[1]; break;
    case 'w':
      state.run.writes.push(item[1]);
      if (state.run.writes.length > KEPT_WRITES) state.run.writes.shift();
      break;
    case 'wc': state.run.writes = []; break;
  }
}

// --- Drawing ---------------------------------------------------------------

const MARGIN_LEFT = 46, MARGIN_BOTTOM = 22, MARGIN_TOP = 8, MARGIN_RIGHT = 10;
let K = 1;  // device pixels per CSS pixel of the canvas being drawn

// Draws at the size the canvas is shown, so that texts and lines stay sharp on a phone.
function fit(canvas, aspect) {
  K = window.devicePixelRatio || 1;
  const w = Math.max(240, Math.round(canvas.clientWidth * K));
  const h = Math.round(w * aspect);
  if (canvas.width !== w || canvas.height !== h) { canvas.width = w; canvas.height = h; }
}

function plotArea(canvas) {
  return { x: MARGIN_LEFT * K, y: MARGIN_TOP * K, w: canvas.width - (MARGIN_LEFT + MARGIN_RIGHT) * K,
           h: canvas.height - (MARGIN_TOP + MARGIN_BOTTOM) * K };
}

function clear(ctx, canvas) {
  ctx.fillStyle = '#000';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.font = Math.round(12 * K) + 'px sans-serif';
  ctx.lineWidth = K;
}

function gridLine(ctx, x1, y1, x2, y2) {
  ctx.strokeStyle = '#808080';
  ctx.beginPath(); ctx.moveTo(x1 + 0.5, y1 + 0.5); ctx.lineTo(x2 + 0.5, y2 + 0.5); ctx.stroke();
}

function label(ctx, text, x, y, align) {
  ctx.fillStyle = '#e0e0e0';
  ctx.textAlign = align;
  ctx.fillText(text, x, y);
}

function number(v) { return String(Math.round(v * 100) / 100).replace('.', ','); }

function timeAxis(ctx, a, durationMs) {
  for (let i = 0; i <= 10; i++) {
    const x = a.x + Math.round(a.w * i / 10);
    gridLine(ctx, x, a.y, x, a.y + a.h);
    if (i % 2 === 0) label(ctx, number(durationMs / 1000 * i / 10) + (i === 10 ? ' s' : ''), x, a.y + a.h + 15 * K, i === 10 ? 'right' : 'center');
  }
}

const LOG_LOW = 0.01;
function logY(a, v, top) { // volts to row on a scale from LOG_LOW to `top` volts
  const t = (Math.log10(top) - Math.log10(Math.max(v, LOG_LOW))) / (Math.log10(top) - Math.log10(LOG_LOW));
  return a.y + t * a.h;
}

function drawTime() {
  const r = state.rec[TIME], canvas = $('yt-plot'), ctx = canvas.getContext('2d');
  fit(canvas, 0.5);
  const [duration, flags, fullScale, mv] = r.scale;
  const top = mv / 1000, a = plotArea(canvas), log = (flags & LOG_SCALE) !== 0;
  clear(ctx, canvas);
  timeAxis(ctx, a, duration || 1);
  if (log) {
    for (const v of [0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5]) {
      if (v > top) continue;
      const y = Math.round(logY(a, v, top));
      gridLine(ctx, a.x, y, a.x + a.w, y);
      label(ctx, number(v) + ' V', a.x - 4 * K, y + 4 * K, 'right');
    }
  } else {
    for (let i = 0; i <= 10; i++) {
      const y = a.y + Math.round(a.h * i / 10);
      gridLine(ctx, a.x, y, a.x + a.w, y);
      if (i % 2 === 0) label(ctx, number(top * (10 - i) / 10) + ' V', a.x - 4 * K, y + 4 * K, 'right');
    }
  }
  const s = r.samples;
  const xOf = (ms) => a.x + a.w * ms / (duration || 1);
  const yOf = (counts) => log ? logY(a, counts * top / fullScale, top) : a.y + a.h - a.h * counts / fullScale;
  for (const [channel, offset, colour] of [[CHANNEL_A, 1, '#ff0000'], [CHANNEL_B, 2, '#00ff00']]) {
    if ((flags & channel) === 0 || s.length < 3) continue;
    ctx.strokeStyle = colour;
    ctx.beginPath();
    ctx.moveTo(xOf(s[0]), yOf(s[offset]));
    for (let i = 3; i < s.length; i += 3) ctx.lineTo(xOf(s[i]), yOf(s[i + offset]));
    ctx.stroke();
  }
  const seconds = s.length >= 3 ? s[s.length - 3] / 1000 : 0;
  $('yt-info').textContent = 'Messzeit ' + number(duration / 1000) + ' s · ' + (s.length / 3) + ' Messwerte · ' +
    number(seconds) + ' s' + ((flags & RUNNING) ? ' · läuft' : ' · angehalten') + ((flags & CONTINUOUS) ? ' · fortlaufend' : '');
}

function drawXy() {
  const r = state.rec[XY], canvas = $('xy-plot'), ctx = canvas.getContext('2d');
  fit(canvas, 1);
  const [, flags, fullScale, mv] = r.scale;
  const top = mv / 1000, a = plotArea(canvas);
  clear(ctx, canvas);
  for (let i = 0; i <= 10; i++) {
    const x = a.x + Math.round(a.w * i / 10), y = a.y + Math.round(a.h * i / 10);
    gridLine(ctx, x, a.y, x, a.y + a.h);
    gridLine(ctx, a.x, y, a.x + a.w, y);
    if (i % 2 === 0) {
      label(ctx, number(top * i / 10), x, a.y + a.h + 15 * K, 'center');
      label(ctx, number(top * (10 - i) / 10), a.x - 4 * K, y + 4 * K, 'right');
    }
  }
  label(ctx, 'A/V', a.x + a.w, a.y + a.h + 15 * K, 'right');
  label(ctx, 'B/V', a.x - 4 * K, a.y + 10 * K, 'right');
  const s = r.samples;
  const xOf = (c) => a.x + a.w * c / fullScale, yOf = (c) => a.y + a.h - a.h * c / fullScale;
  if (s.length >= 3) {
    ctx.strokeStyle = '#00ffff';
    ctx.beginPath();
    ctx.moveTo(xOf(s[1]), yOf(s[2]));
    for (let i = 3; i < s.length; i += 3) ctx.lineTo(xOf(s[i + 1]), yOf(s[i + 2]));
    ctx.stroke();
    ctx.fillStyle = '#ffff00';
    ctx.fillRect(xOf(s[s.length - 2]) - 2 * K, yOf(s[s.length - 1]) - 2 * K, 5 * K, 5 * K);
  }
  $('xy-info').textContent = (s.length / 3) + ' Punkte · Stift ' + ((flags & PEN_DOWN) ? 'unten' : 'oben');
}

function drawLogger() {
  const r = state.rec[LOGGER], canvas = $('log-plot'), ctx = canvas.getContext('2d');
  fit(canvas, 0.5);
  const [duration, flags] = r.scale;
  const a = plotArea(canvas), lane = a.h / 8;
  clear(ctx, canvas);
  timeAxis(ctx, a, duration || 1);
  for (let bit = 0; bit < 8; bit++) {
    const base = a.y + lane * (bit + 1) - 3 * K;
    gridLine(ctx, a.x, Math.round(a.y + lane * (bit + 1)), a.x + a.w, Math.round(a.y + lane * (bit + 1)));
    label(ctx, 'E' + bit, a.x - 6 * K, base - lane / 4, 'right');
  }
  const s = r.samples, high = Math.min(lane - 6 * K, 24 * K);
  const xOf = (ms) => a.x + a.w * ms / (duration || 1);
  ctx.strokeStyle = '#ff0000';
  for (let bit = 0; bit < 8 && s.length >= 3; bit++) {
    const base = a.y + lane * (bit + 1) - 3 * K;
    ctx.beginPath();
    let prev = (s[1] >> bit) & 1;
    ctx.moveTo(xOf(s[0]), prev ? base - high : base);
    for (let i = 3; i < s.length; i += 3) {
      const now = (s[i + 1] >> bit) & 1, x = xOf(s[i]);
      if (now !== prev) { ctx.lineTo(x, prev ? base - high : base); prev = now; }
      ctx.lineTo(x, now ? base - high : base);
    }
    ctx.stroke();
  }
  $('log-info').textContent = 'Messzeit ' + number(duration / 1000) + ' s · ' + (s.length / 3) + ' Messwerte' +
    ((flags & RUNNING) ? ' · läuft' : ' · angehalten');
}

function leds(id, byte) {
  const box = $(id);
  if (box.children.length !== 8) {
    box.textContent = '';
    for (let bit = 7; bit >= 0; bit--) {
      const led = document.createElement('span');
      led.className = 'led';
      led.textContent = String(bit);
      box.appendChild(led);
    }
  }
  for (let i = 0; i < 8; i++) box.children[i].classList.toggle('on', ((byte >> (7 - i)) & 1) === 1);
}

function drawIo() {
  const v = state.io.v;
  if (v === null) return;
  const [a, b, inputs, outputs, outA, outB, fullScale, , voltsA, voltsB, voltsOutA, voltsOutB] = v;
  $('io-a-v').textContent = voltsA;
  $('io-a-c').textContent = a + ' von ' + fullScale;
  $('io-a-bar').style.width = (100 * a / fullScale) + '%';
  $('io-b-v').textContent = voltsB;
  $('io-b-c').textContent = b + ' von ' + fullScale;
  $('io-b-bar').style.width = (100 * b / fullScale) + '%';
  leds('io-in', inputs);
  leds('io-out', outputs);
  $('io-oa-v').textContent = voltsOutA;
  $('io-oa-c').textContent = outA + ' von 255';
  $('io-ob-v').textContent = voltsOutB;
  $('io-ob-c').textContent = outB + ' von 255';
}

function drawRun() {
  $('run-line').textContent = state.run.line;
  const out = $('run-out');
  out.textContent = state.run.writes.join('\n');
  out.scrollTop = out.scrollHeight;
}

function show(id, open) { $(id).hidden = !open; }

function draw() {
  dirty = false;
  show('io', state.io.open);
  show('yt', state.rec[TIME].open);
  show('xy', state.rec[XY].open);
  show('log', state.rec[LOGGER].open);
  show('run', state.run.open);
  show('idle', !state.io.open && !state.run.open && !state.rec.some((r) => r && r.open));
  if (state.io.open) drawIo();
  if (state.rec[TIME].open) drawTime();
  if (state.rec[XY].open) drawXy();
  if (state.rec[LOGGER].open) drawLogger();
  if (state.run.open) drawRun();
}

function frame() {
  if (dirty) draw();
  window.requestAnimationFrame(frame);
}

// --- Connection --------------------------------------------------------------

function status(text, off) {
  const p = $('status');
  p.textContent = text;
  p.classList.toggle('off', off);
}

function connect() {
  const url = (location.protocol === 'https:' ? 'wss://' : 'ws://') + location.host +
    location.pathname.replace(/\/$/, '') + '/ws';
  const socket = new WebSocket(url);
  socket.onopen = () => status('Verbunden – live', false);
  socket.onmessage = (event) => {
    if (typeof event.data !== 'string') return;
    const message = JSON.parse(event.data);
    for (const item of message.b || []) apply(item);
    dirty = true;
  };
  socket.onclose = () => {
    status('Verbindung getrennt – neuer Versuch in 3 Sekunden ...', true);
    window.setTimeout(connect, 3000);
  };
}

window.addEventListener('resize', () => { dirty = true; });

document.addEventListener('DOMContentLoaded', () => {
  draw();
  window.requestAnimationFrame(frame);
  connect();
});
