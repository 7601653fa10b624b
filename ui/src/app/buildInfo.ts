// Compiled into the interface; the build number shows in the window title and the help drawer.
export const BUILD_INFO = {
  schemaVersion: 1,
  version: '2.5.30',
  build: 1470,
  previousBuild: 1465,
  incrementClass: 'small',
  incrementPoints: 5,
} as const;

export const CHANNEL_ATTRIBUTE = 'orv-frontend-channel:direct';

export function windowTitle(version: string): string {
  return `Orvane v${version} (Build ${BUILD_INFO.build})`;
}
