from django.contrib import admin

from shelf.models import Label, Shelf


class LabelInline(admin.TabularInline):
    model = Label
    extra = 0


@admin.register(Shelf)
class ShelfAdmin(admin.ModelAdmin):
    list_display = ("name", "icon")
    inlines = (LabelInline,)
