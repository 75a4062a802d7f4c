"""Prints one line per region that libphonenumber has an example mobile number for:
region, calling code, the example's national number, and the example with one digit more
and one less, each followed by 1 when libphonenumber itself calls that number a valid
mobile of the calling code, else 0. Tab-separated."""
import phonenumbers
from phonenumbers import PhoneMetadata, PhoneNumberType

MOBILE = (PhoneNumberType.MOBILE, PhoneNumberType.FIXED_LINE_OR_MOBILE)


def valid_mobile(code, national):
    try:
        number = phonenumbers.parse("+%s%s" % (code, national))
    except phonenumbers.NumberParseException:
        return 0
    return int(phonenumbers.is_valid_number(number) and phonenumbers.number_type(number) in MOBILE)


for region in sorted(phonenumbers.SUPPORTED_REGIONS):
    example = phonenumbers.example_number_for_type(region, PhoneNumberType.MOBILE)
    if example is None:
        continue
    code = str(PhoneMetadata.metadata_for_region(region).country_code)
    national = phonenumbers.national_significant_number(example)
    more, less = national + national[-1], national[:-1]
    print("\t".join([region, code, national, more, str(valid_mobile(code, more)),
                     less, str(valid_mobile(code, less))]))
