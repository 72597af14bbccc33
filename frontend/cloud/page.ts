// The page's own reload, in one place so that tests can watch it.
export const page = {
  reload(): void {
    window.location.reload();
  },
};
