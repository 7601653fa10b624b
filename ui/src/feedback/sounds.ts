import { ui } from '../state/store';

// Three short tones made on the fly; silent without an audio facility.
let ctx: AudioContext | null = null;

interface Tone {
  freq: number;
  ms: number;
  gain: number;
  type: OscillatorType;
  delayMs?: number;
}

const CUES: Record<'chime' | 'buzz' | 'click', Tone[]> = {
  chime: [
    { freq: 660, ms: 90, gain: 0.05, type: 'sine' },
    { freq: 880, ms: 110, gain: 0.04, type: 'sine', delayMs: 80 },
  ],
  buzz: [{ freq: 220, ms: 140, gain: 0.03, type: 'square' }],
  click: [{ freq: 420, ms: 35, gain: 0.025, type: 'sine' }],
};

export function systemPrefersReducedMotion(): boolean {
  return typeof window !== 'undefined' && !!window.matchMedia?.('(prefers-reduced-motion: reduce)').matches;
}

export function playCue(cue: keyof typeof CUES): void {
  if (!ui().soundsEnabled || systemPrefersReducedMotion()) return;
  try {
    ctx ??= new AudioContext();
    const start = ctx.currentTime;
    for (const t of CUES[cue]) {
      const at = start + (t.delayMs ?? 0) / 1000;
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = t.type;
      osc.frequency.value = t.freq;
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(t.gain, at + 0.005);
      gain.gain.exponentialRampToValueAtTime(0.0001, at + t.ms / 1000);
      osc.connect(gain).connect(ctx.destination);
      osc.start(at);
      osc.stop(at + t.ms / 1000 + 0.05);
    }
  } catch {
    ctx = null;
  }
}
