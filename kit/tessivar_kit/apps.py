"""The Django app: `"tessivar_kit"` in `INSTALLED_APPS` gives templates the
`tessivar_icons` tag library and the icon picker's static files, and checks
the TESSIVAR_KIT setting, and that the picker can load its search, at start-up."""

from django.apps import AppConfig  # type: ignore[import-untyped]


class TessivarKitConfig(AppConfig):  # type: ignore[misc]
    name = "tessivar_kit"
    verbose_name = "tessivar icons"

    def ready(self) -> None:
        from django.core import checks  # type: ignore[import-untyped]

        from tessivar_kit._django import check_setting
        from tessivar_kit.django import check_finder

        checks.register(check_setting, checks.Tags.templates)
        checks.register(check_finder, checks.Tags.staticfiles)
