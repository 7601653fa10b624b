import { useEffect, useRef, useState, type ReactNode } from 'react';
import { readKey, storageKeys, writeKey } from '../state/storage';

// Two panes with a draggable separator; with a pane key the first pane's size is remembered.
export function ResizableSplit({
  direction = 'horizontal',
  initial,
  min = 120,
  max,
  paneKey,
  first,
  second,
}: {
  direction?: 'horizontal' | 'vertical';
  initial: number;
  min?: number;
  max?: number;
  paneKey?: string;
  first: ReactNode;
  second: ReactNode;
}) {
  const container = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState(() => {
    const stored = paneKey ? Number(readKey(storageKeys.splitPrefix + paneKey)) : NaN;
    return Number.isFinite(stored) && stored > 0 ? stored : initial;
  });
  const [dragging, setDragging] = useState(false);
  const horizontal = direction === 'horizontal';

  useEffect(() => {
    if (!paneKey) return;
    const t = setTimeout(() => writeKey(storageKeys.splitPrefix + paneKey, String(Math.round(size))), 80);
    return () => clearTimeout(t);
  }, [size, paneKey]);

  const limit = (n: number) => {
    const el = container.current;
    const total = el ? (horizontal ? el.clientWidth : el.clientHeight) : Infinity;
    const upper = max ?? Math.max(min + 60, total - 120);
    return Math.max(min, Math.min(upper, n));
  };

  const startDrag = (e: React.MouseEvent) => {
    e.preventDefault();
    const start = horizontal ? e.clientX : e.clientY;
    const from = size;
    setDragging(true);
    const prevSelect = document.body.style.userSelect;
    document.body.style.userSelect = 'none';
    const move = (ev: MouseEvent) => setSize(limit(from + (horizontal ? ev.clientX : ev.clientY) - start));
    const up = () => {
      setDragging(false);
      document.body.style.userSelect = prevSelect;
      window.removeEventListener('mousemove', move);
      window.removeEventListener('mouseup', up);
    };
    window.addEventListener('mousemove', move);
    window.addEventListener('mouseup', up);
  };

  return (
    <div ref={container} className={`flex h-full w-full min-h-0 min-w-0 ${horizontal ? 'flex-row' : 'flex-col'}`}>
      <div className="min-h-0 min-w-0 shrink-0 overflow-auto" style={horizontal ? { width: size } : { height: size }}>
        {first}
      </div>
      <div
        role="separator"
        aria-orientation={horizontal ? 'vertical' : 'horizontal'}
        title="Drag to resize, double-click to reset"
        className={horizontal ? 'orv-resize-h' : 'orv-resize-v'}
        data-active={dragging}
        onMouseDown={startDrag}
        onDoubleClick={() => setSize(initial)}
      />
      <div className="min-h-0 min-w-0 flex-1 overflow-auto">{second}</div>
    </div>
  );
}
