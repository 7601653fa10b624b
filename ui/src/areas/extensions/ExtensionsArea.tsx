import { useQuery } from '@tanstack/react-query';
import { AreaFrame, QueryView } from '../../components/AreaFrame';
import { client } from '../../ipc/client';
import { scrubError } from '../../ipc/scrub';

export function ExtensionsArea() {
  const q = useQuery({
    queryKey: ['addons', 'registry'],
    queryFn: () =>
      client.addonRegistryList().catch((e) => {
        throw new Error(scrubError(e));
      }),
    retry: false,
  });
  return (
    <AreaFrame area="extensions" eyebrow="Extensions" title="Directory" subtitle="Add-ons from the signed catalog, and the ones you have installed.">
      <QueryView
        query={q}
        errorTitle="The extension directory could not be loaded."
        isEmpty={(d) => !d?.addons?.length}
        empty={{ title: 'No add-ons installed', body: 'Browse the catalog to add one.' }}
      >
        {(d) => (
          <ul className="grid grid-cols-1 gap-3 md:grid-cols-2">
            {d.addons.map((a) => (
              <li key={a.id} className="card p-4 text-sm">
                <div className="font-medium">{a.manifest?.name ?? a.id}</div>
                <div className="text-xs text-text-dim">{a.state}</div>
              </li>
            ))}
          </ul>
        )}
      </QueryView>
    </AreaFrame>
  );
}
