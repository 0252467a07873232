/** What a page that is still being built shows: its title and one honest line, nothing that pretends to work. */
export function NotAvailableYet({ title }: { title: string }) {
  return (
    <div className="not-yet">
      <div className="title-row">
        <h1>{title}</h1>
      </div>
      <p className="empty">{`${title} is not available yet in this version of ZAVO ONE.`}</p>
    </div>
  );
}
