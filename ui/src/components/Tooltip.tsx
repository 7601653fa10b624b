import { useRef, useState, type ReactNode } from 'react';

type Side = 'top' | 'bottom' | 'left' | 'right';
type Align = 'start' | 'center' | 'end';

// A hover and focus tooltip: shows after 350 ms, hides 80 ms after the pointer leaves.
export function Tooltip({
  content,
  side = 'top',
  align = 'center',
  delay = 350,
  children,
}: {
  content: ReactNode;
  side?: Side;
  align?: Align;
  delay?: number;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const schedule = (next: boolean, ms: number) => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setOpen(next), ms);
  };
  const place: Record<Side, string> = {
    top: 'bottom-full mb-2',
    bottom: 'top-full mt-2',
    left: 'end-full me-2',
    right: 'start-full ms-2',
  };
  const alignCls =
    side === 'top' || side === 'bottom'
      ? { start: 'start-0', center: 'left-1/2 -translate-x-1/2', end: 'end-0' }[align]
      : { start: 'top-0', center: 'top-1/2 -translate-y-1/2', end: 'bottom-0' }[align];
  return (
    <span
      className="relative inline-flex"
      onMouseEnter={() => schedule(true, delay)}
      onMouseLeave={() => schedule(false, 80)}
      onFocus={() => schedule(true, delay)}
      onBlur={() => schedule(false, 80)}
    >
      {children}
      {open && (
        <span
          role="tooltip"
          className={`pointer-events-none absolute z-[80] w-max max-w-xs rounded-md border border-border bg-bg-elev px-2 py-1 text-xs text-text-primary shadow-card ${place[side]} ${alignCls}`}
        >
          {content}
        </span>
      )}
    </span>
  );
}
