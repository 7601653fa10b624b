import { X } from 'lucide-react';
import { useEffect, type ReactNode } from 'react';

// Centred modal card over a dimmed backdrop; Escape and a backdrop click close it unless locked.
export function Modal({
  title,
  onClose,
  children,
  width = 'w-[560px]',
  locked = false,
  labelledBy,
  className = '',
}: {
  title?: ReactNode;
  onClose: () => void;
  children: ReactNode;
  width?: string;
  locked?: boolean;
  labelledBy?: string;
  className?: string;
}) {
  useEscape(onClose, !locked);
  return (
    <div
      className="fixed inset-0 z-[70] flex items-center justify-center bg-black/60 p-4 animate-fade-in"
      onMouseDown={(e) => {
        if (!locked && e.target === e.currentTarget) onClose();
      }}
    >
      <div role="dialog" aria-modal="true" aria-labelledby={labelledBy} className={`card max-h-[90vh] max-w-[96vw] overflow-auto ${width} ${className}`}>
        {title !== undefined && (
          <div className="flex items-center justify-between border-b border-border px-5 py-3">
            <h2 id={labelledBy} className="text-base font-semibold">
              {title}
            </h2>
            <button type="button" className="btn-ghost" aria-label="Close" onClick={onClose} disabled={locked}>
              <X className="h-4 w-4" aria-hidden />
            </button>
          </div>
        )}
        {children}
      </div>
    </div>
  );
}

// A panel that slides in from the end edge of the window.
export function Drawer({
  title,
  onClose,
  children,
  width = 'w-[480px]',
}: {
  title: ReactNode;
  onClose: () => void;
  children: ReactNode;
  width?: string;
}) {
  useEscape(onClose, true);
  return (
    <div className="fixed inset-0 z-[65] flex justify-end bg-black/40" onMouseDown={(e) => e.target === e.currentTarget && onClose()}>
      <aside role="dialog" aria-modal="true" aria-label={typeof title === 'string' ? title : undefined} className={`flex h-full max-w-[96vw] flex-col border-s border-border bg-bg-surface shadow-card animate-slide-in-right ${width}`}>
        <div className="flex items-center justify-between border-b border-border px-5 py-3">
          <h2 className="text-base font-semibold">{title}</h2>
          <button type="button" className="btn-ghost" aria-label="Close" onClick={onClose}>
            <X className="h-4 w-4" aria-hidden />
          </button>
        </div>
        <div className="min-h-0 flex-1 overflow-auto">{children}</div>
      </aside>
    </div>
  );
}

export function useEscape(onEscape: () => void, enabled = true) {
  useEffect(() => {
    if (!enabled) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onEscape();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [onEscape, enabled]);
}
