export default function UsersPage() {
  return <div data-page="users">Users</div>;
}
