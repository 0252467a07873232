export function LoadNote({ error, loading = 'Loading' }: { error: string; loading?: string }) {
  return error ? (
    <p className="error small" role="alert">
      {error}
    </p>
  ) : (
    <p className="muted small">{loading}</p>
  );
}
