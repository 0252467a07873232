import { useState } from 'react';
import { api, type Product } from '../api';
import './ProductAccountPanel.css';
import { useChange } from './useChange';
import { useLoad } from './useLoad';

export interface ProductAccountPanelProps {
  product: Product;
  /** The word used in the panel's texts: "receptionist", "team", "Red Team". */
  name: string;
  onChanged?: () => void;
}

export function ProductAccountPanel({ product, name, onChanged }: ProductAccountPanelProps) {
  const { data: account, error: loadError, setData: setAccount } = useLoad(() => api.productAccount(product), product);
  const { working, error: changeError, change: run } = useChange();
  const error = changeError || loadError;
  const [pendingLink, setPendingLink] = useState('');

  const reload = async () => setAccount(await api.productAccount(product));

  const startLinking = () =>
    run(async () => {
      const result = await api.linkProduct(product);
      if (result.linked) await reload();
      else if (result.url) setPendingLink(result.url);
    });
  const setUp = () =>
    run(async () => {
      await api.setUpProduct(product);
      await reload();
      onChanged?.();
    });
  const unlink = () =>
    run(async () => {
      await api.unlinkProduct(product);
      setPendingLink('');
      await reload();
      onChanged?.();
    });
  const finishLinking = () =>
    run(async () => {
      await reload();
      setPendingLink('');
      onChanged?.();
    });
  const copyLink = () => {
    void navigator.clipboard?.writeText(pendingLink).catch(() => undefined);
  };

  const headingId = `${product}-acct-h`;
  const direct = account?.mode === 'direct';
  return (
    <section className="panel account-panel" aria-labelledby={headingId}>
      <h2 id={headingId}>{`Your ${name} account`}</h2>
      {error && (
        <p className="error small" role="alert">
          {error}
        </p>
      )}
      {!account && !error && <p className="muted small">Checking</p>}
      {account?.linked && direct && (
        <>
          <p>Set up and run by ZAVO ONE.</p>
          <ul className="core-try muted small account-businesses">
            {account.businesses.map((business) => (
              <li key={business.id}>{business.name}</li>
            ))}
          </ul>
        </>
      )}
      {account?.linked && !direct && (
        <>
          <p>
            Linked as <strong>{account.name}</strong>.
          </p>
          <ul className="account-linked-list">
            {account.businesses.map((business) => (
              <li key={business.id}>{`${business.name} (${business.role})`}</li>
            ))}
          </ul>
          <button type="button" disabled={working} onClick={() => void unlink()}>
            Unlink
          </button>
        </>
      )}
      {account && !account.linked && (
        <>
          {account.can_link === false && <p className="muted">{account.reason}</p>}
          {account.can_set_up === true && !pendingLink && (
            <>
              <p className="muted account-intro">
                {`ZAVO ONE sets up ${name} for this business and runs it for you. There is nothing else to sign in to.`}
              </p>
              <div className="actions">
                <button type="button" className="primary" disabled={working} onClick={() => void setUp()}>
                  {`Set up ${name}`}
                </button>
                {!direct && (
                  <button type="button" disabled={working} onClick={() => void startLinking()}>
                    {`Link my existing ${name} account`}
                  </button>
                )}
              </div>
            </>
          )}
          {account.can_link !== false && account.can_set_up !== true && !pendingLink && (
            <>
              <p className="muted">
                {`Link once and ZAVO ONE opens ${name} as you, with your own access. Your ${name} password never reaches ZAVO ONE.`}
              </p>
              <button type="button" className="primary" disabled={working} onClick={() => void startLinking()}>
                {`Link ${name}`}
              </button>
            </>
          )}
        </>
      )}
      {pendingLink && (
        <div className="link-step">
          <p>
            {`Open this link, sign in to ${name} with the same email you use here, and press Link. It works for 10 minutes.`}
          </p>
          <a href={pendingLink} target="_blank" rel="noopener noreferrer">
            {pendingLink}
          </a>
          <div className="actions link-step-actions">
            <button type="button" onClick={copyLink}>
              Copy link
            </button>
            <button type="button" className="primary" disabled={working} onClick={() => void finishLinking()}>
              I have linked it
            </button>
          </div>
        </div>
      )}
    </section>
  );
}
