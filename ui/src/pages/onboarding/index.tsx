export default function OnboardingPage() {
  return <div data-page="onboarding">Onboarding</div>;
}
