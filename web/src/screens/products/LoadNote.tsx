export function LoadNote({ error }: { error: string }) {
  return error ? (
    <p className="error small" role="alert">
      {error}
    </p>
  ) : (
    <p className="muted small">Loading</p>
  );
}
