import { useState, type ReactNode } from 'react';
import { Tooltip } from '../components/Tooltip';
import { BUILT_IN_VERBS, explainVerb, type VerbExplanation } from './verbs';

// Wraps a control that runs a git verb: the built-in text at once, the back end's once it answers.
export function VerbTooltip({ verb, children }: { verb: string; children: ReactNode }) {
  const [answer, setAnswer] = useState<VerbExplanation | null>(null);
  const shown = answer ?? BUILT_IN_VERBS[verb] ?? null;
  const ask = () => {
    void explainVerb(verb).then((a) => a && setAnswer(a));
  };
  return (
    <span onMouseEnter={ask} onFocus={ask} className="inline-flex">
      <Tooltip
        delay={400}
        content={
          shown ? (
            <span className="flex max-w-xs flex-col gap-1">
              <strong>
                {shown.topic}
                {shown.destructive ? ' (destructive)' : ''}
              </strong>
              <span>{shown.body}</span>
              <code className="text-brand-green">{shown.cli}</code>
            </span>
          ) : (
            'Hover for an explanation...'
          )
        }
      >
        {children}
      </Tooltip>
    </span>
  );
}
