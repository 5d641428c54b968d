from django.db import models

from tessivar_kit.django import IconField


class Shelf(models.Model):
    name = models.CharField(max_length=40)
    icon = IconField(default="bookshelf")


class Label(models.Model):
    shelf = models.ForeignKey(Shelf, on_delete=models.CASCADE)
    text = models.CharField(max_length=40)
    icon = IconField(blank=True)
