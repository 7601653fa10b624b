// Failures of the update check that mean "nothing published yet" rather than a real fault.
export function isFeedPending(message: string): boolean {
  const lower = message.toLowerCase();
  return (
    message.includes('valid release JSON') ||
    message.includes('release JSON from the remote') ||
    message.includes('404') ||
    message.includes('401') ||
    lower.includes('network') ||
    lower.includes('failed to fetch')
  );
}
