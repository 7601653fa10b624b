import { QueryClientProvider } from '@tanstack/react-query';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { I18nextProvider } from 'react-i18next';
import { Root } from './app/Root';
import { i18n } from './appearance/i18n';
import { installErrorFilters } from './app/errorFilters';
import { adoptLaunchToken } from './ipc/launchToken';
import { createQueryClient } from './ipc/queryClient';
import { applyLogHeight, loadLogState } from './state/opLog';
import { uiStore } from './state/store';
import './styles/index.css';

// A further window opened for one repository carries it as ?repo=; the launch token is kept by
// the page alone (ipc/launchToken.ts), so both leave the address bar before anything else runs.
const params = new URLSearchParams(window.location.search);
const startRepo = params.get('repo');
adoptLaunchToken(params.get('token'));
if (window.location.search) window.history.replaceState(null, '', window.location.pathname);

// The footer's height is known before the store exists, so the first paint is already right.
applyLogHeight(loadLogState());
uiStore();

installErrorFilters();
const queryClient = createQueryClient();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <QueryClientProvider client={queryClient}>
      <I18nextProvider i18n={i18n}>
        <Root startRepo={startRepo} />
      </I18nextProvider>
    </QueryClientProvider>
  </StrictMode>,
);
