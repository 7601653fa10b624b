import { QueryClient } from '@tanstack/react-query';

// Defaults for every query; views override freshness, polling and retries where they need to.
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        refetchOnWindowFocus: false,
        refetchOnMount: false,
        retry: 1,
        staleTime: 10_000,
      },
    },
  });
}
