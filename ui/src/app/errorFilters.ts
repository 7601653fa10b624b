// Two errors are known to be harmless (an editor model disposed under a pending call, a file
// briefly held by another process); they are logged quietly, everything else surfaces as usual.
const BENIGN = ['TextModel got disposed', 'The process cannot access the file because it is being used'];

function messageOf(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (typeof reason === 'string') return reason;
  if (reason && typeof reason === 'object' && 'message' in reason) return String((reason as { message: unknown }).message);
  return '';
}

export function isBenign(message: string): boolean {
  return BENIGN.some((b) => message.includes(b));
}

export function installErrorFilters(): void {
  window.addEventListener('error', (e) => {
    const message = messageOf(e.error) || e.message;
    if (isBenign(message)) {
      console.warn('[orv] suppressed benign error:', message);
      e.preventDefault();
    }
  });
  window.addEventListener('unhandledrejection', (e) => {
    const message = messageOf(e.reason);
    if (isBenign(message)) {
      console.warn('[orv] suppressed benign rejection:', message);
      e.preventDefault();
    }
  });
}
